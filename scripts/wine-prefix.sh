#!/usr/bin/env bash
# wine-prefix.sh: creates and configures a Wine prefix for FormatProbe; safe to run again, and
# quick once the prefix is set up (a stamp file records what was configured).
#   scripts/wine-prefix.sh <prefix-dir> [logical-dpi]
# The logical resolution (LogPixels) can also come from FORMATPROBE_LOGPIXELS; when neither is
# given the prefix keeps whatever it has (96 on a fresh one).
# FORMATPROBE_MANAGED=Y lets a desktop's window manager manage the windows (for running on a
# real desktop); the default N suits a bare X server with no window manager (tests, benchmarks).
# Environment: WINE (default /usr/lib/wine/wine64), WINESERVER (default /usr/lib/wine/wineserver),
# WINEARCH (win32 for a 32-bit prefix, made by a 32-bit WINE).
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ -z "$1" ]; then
    echo "usage: $0 <prefix-dir> [logical-dpi]" >&2
    exit 2
fi
prefix=$1
logpixels=${2:-${FORMATPROBE_LOGPIXELS:-}}
if [ -n "$logpixels" ] && ! [[ "$logpixels" =~ ^[1-9][0-9]{1,3}$ ]]; then
    echo "$0: logical dpi must be a whole number from 10 to 9999, got '$logpixels'" >&2
    exit 2
fi

managed=${FORMATPROBE_MANAGED:-N}
if [ "$managed" != Y ] && [ "$managed" != N ]; then
    echo "$0: FORMATPROBE_MANAGED must be Y or N, got '$managed'" >&2
    exit 2
fi

wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
fonts_dir=/usr/share/wine/fonts
for tool in "$wine" "$wineserver"; do
    [ -x "$tool" ] || { echo "$0: $tool not found (install wine64)" >&2; exit 1; }
done

mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A prefix made before Wine's 32-bit half (wine32:i386) was installed has an empty syswow64, and
# no 32-bit program starts in it. One that this script made holds nothing of anyone's: make it
# anew. Another is left alone, with a warning. (A 32-bit prefix has no syswow64 at all.)
created_file=$prefix/.formatprobe-created
if [ -x /usr/lib/wine/wine ] && [ -f "$prefix/system.reg" ] &&
    ! grep -q '^#arch=win32' "$prefix/system.reg" &&
    [ ! -f "$prefix/drive_c/windows/syswow64/kernel32.dll" ]; then
    if [ -f "$created_file" ]; then
        echo "$0: $prefix predates Wine's 32-bit half (no syswow64): making it anew" >&2
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w
        rm -rf "$prefix"
        mkdir -p "$prefix"
    else
        echo "$0: warning: $prefix has no syswow64: 32-bit programs will not start in it" >&2
    fi
fi

# The stamp names everything that decides the prefix's content: a change of any of them redoes
# the set-up.
stamp_file=$prefix/.formatprobe-prefix
stamp="formatprobe prefix 2; $("$wine" --version 2>/dev/null); logpixels=${logpixels:-unchanged}; managed=$managed"
if [ -f "$stamp_file" ] && [ "$(cat "$stamp_file")" = "$stamp" ]; then
    exit 0
fi
rm -f "$stamp_file"

if [ ! -f "$prefix/system.reg" ]; then
    # Without wine32:i386 it prints a harmless complaint about syswow64\rundll32.exe: the prefix
    # is then 64-bit only.
    "$wine" wineboot -i >/dev/null 2>&1
    touch "$created_file"
fi

# Debian's fonts-wine ships Tahoma, and Marlett for the glyphs of the window frame's buttons, but
# this Wine looks for its own fonts elsewhere and falls back to a Linux font (the frame's buttons
# then show letters); a copy in the prefix's font folder is found by name.
windows_fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$windows_fonts"
font_keys=
for font in tahoma.ttf:Tahoma tahomabd.ttf:"Tahoma Bold" marlett.ttf:Marlett; do
    file=${font%%:*}
    face=${font#*:}
    if [ -f "$fonts_dir/$file" ]; then
        cp -f "$fonts_dir/$file" "$windows_fonts/$file"
        font_keys+="\"$face (TrueType)\"=\"$file\""$'\n'
    fi
done

# One regedit run for all keys: each start of a Wine program costs about a second.
#   Managed=N: without a window manager, maximising otherwise leaves the window's size alone.
#   Managed=Y (Wine's default) hands the windows to a desktop's window manager.
#   ShowCrashDialog=0: a crash dialog on an invisible display would wait forever.
settings=$prefix/drive_c/formatprobe-settings.reg
{
    printf 'REGEDIT4\n\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="%s"\n\n' "$managed"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"ShowCrashDialog"=dword:00000000\n\n'
    if [ -n "$logpixels" ]; then
        printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n\n' \
            "$logpixels"
    fi
    if [ -n "$font_keys" ]; then
        printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\n'
        printf '%s\n' "$font_keys"
    fi
} >"$settings"
"$wine" regedit /S 'C:\formatprobe-settings.reg' >/dev/null 2>&1
rm -f "$settings"

# The registry reaches the prefix's files when its wineserver ends: wait for that, so that the
# stamp never outlives a set-up that was not saved.
"$wineserver" -w
echo "$stamp" >"$stamp_file"
