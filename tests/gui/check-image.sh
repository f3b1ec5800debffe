#!/usr/bin/env bash
# check-image.sh: checks a FormatProbe executable as a file: its format (PE32 or PE32+), the
# Windows GUI subsystem, imports of system DLLs only (no MinGW runtime DLL), and its resources;
# the form description and the manifest byte for byte against the files in <res-dir>.
#   check-image.sh <pe32|pe32+> <exe> <res-dir>
set -uo pipefail

[ $# -eq 3 ] || { echo "usage: $0 <pe32|pe32+> <exe> <res-dir>" >&2; exit 2; }
format=$1
exe=$2
res=$3
case "$format" in
    pe32) objdump=i686-w64-mingw32-objdump magic=010b ;;
    pe32+) objdump=x86_64-w64-mingw32-objdump magic=020b ;;
    *) echo "unknown format '$format' (pe32 or pe32+)" >&2; exit 2 ;;
esac

if [ ! -f "$exe" ]; then
    echo "FAIL: $exe does not exist; build it first"
    exit 1
fi
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

headers=$("$objdump" -p "$exe" 2>&1) || { echo "FAIL: $objdump cannot read $exe: $headers"; exit 1; }

found_magic=$(awk '$1 == "Magic" { print $2; exit }' <<<"$headers")
[ "$found_magic" = "$magic" ] || fail "$exe should be $format (optional header magic $magic), found '$found_magic'"
subsystem=$(awk '$1 == "Subsystem" { print $2; exit }' <<<"$headers")
[ "$subsystem" = 00000002 ] || fail "$exe should use the Windows GUI subsystem (2), found '$subsystem'"

# System DLLs only; the MinGW runtime (libgcc, libstdc++, winpthread) must be linked in.
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|version|advapi32|shell32|ole32|oleaut32|uxtheme|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
dlls=$(awk -F': ' '/DLL Name:/ { print $2 }' <<<"$headers")
[ -n "$dlls" ] || fail "$exe imports no DLL at all: not a Windows program?"
while read -r dll; do
    [ -z "$dll" ] && continue
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
    [[ "$lower" =~ $allowed ]] || fail "$exe imports $dll, which is not a system DLL"
done <<<"$dlls"

# Resources, without their offsets: type, name, language and size.
resources() {
    wrestool -l "$1" 2>&1 | sed -E 's/offset=0x[0-9a-f]+ //'
}
listing=$(resources "$exe")
expect_resource() {  # pattern, count, what
    local count
    count=$(grep -c -E -- "$1" <<<"$listing")
    [ "$count" -eq "$2" ] || fail "$exe should hold $2 $3, found $count"
}
expect_resource "^--type=14 --name='MAINICON' " 1 "icon group MAINICON"
expect_resource "^--type=3 " 5 "icon images"
expect_resource "^--type=16 --name=1 " 1 "version resource 1"
expect_resource "^--type=24 --name=1 " 1 "manifest 1"
expect_resource "^--type=10 --name='TFORM1' " 1 "form description TFORM1"
expect_resource "^--type=" 9 "resources in all"

# Embedded files, byte for byte: type, name, source file.
for embedded in "10 TFORM1 Unit1.form" "24 1 app.manifest"; do
    read -r type name file <<<"$embedded"
    if ! cmp -s <(wrestool -x --raw --type="$type" --name="$name" "$exe") "$res/$file"; then
        fail "resource $name of type $type differs from $res/$file"
    fi
done

if [ "$failures" -eq 0 ]; then
    echo "PASS $exe: $format, Windows GUI, imports $(tr '\n' ' ' <<<"$dlls")"
    exit 0
fi
echo "resources of $exe:"
echo "$listing"
exit 1
