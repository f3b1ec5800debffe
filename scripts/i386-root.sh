#!/usr/bin/env bash
# i386-root.sh: a root of its own for running Wine's 32-bit half under user-mode emulation, on a
# machine whose kernel runs no 32-bit programs. Debian's wine32:i386 (the version of the host's
# wine64, whose wineserver serves the 32-bit clients) and every library it needs, with qemu-user
# from backports (bookworm's own 7.2 is far too slow at Wine's memory mapping), each fetched with a
# private apt configuration and unpacked with dpkg -x: nothing is installed on the system.
#   scripts/i386-root.sh setup   sets the root up if it is not yet (about 750 MB, a minute or two),
#                                then prints its folder; safe to run again, and at once when done
#   scripts/i386-root.sh path    prints the folder the root has or would have
# In the folder: root/ (the i386 system; root/usr/lib/wine/wine is a script that starts Wine's
# loader under qemu-i386) and qemu/ (the unpacked qemu-user).
# Environment: FP_I386_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/formatprobe): where roots are
# kept between runs, one per Wine version; FP_DEBIAN_MIRROR, FP_DEBIAN_SECURITY: the archives.
set -euo pipefail

cache=${FP_I386_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/formatprobe}
mirror=${FP_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${FP_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# Bumped whenever what goes into a root changes, so that an older root is not taken for it.
recipe=5

usage() {
    echo "usage: $0 setup|path" >&2
    exit 2
}

# The 32-bit loader talks to the host's wineserver: both must be of one Wine version.
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || wine_version=
[ -n "$wine_version" ] || { echo "$0: wine64 is not installed (scripts/deps.sh run-wine)" >&2; exit 1; }
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "$0: no Debian release named in /etc/os-release" >&2; exit 1; }
folder=$cache/wine32-$wine_version-$codename-$recipe
# The recipe and what it was made from, written last: a root without it is unfinished.
stamp=$folder/.complete

# A private apt configuration in $1 for architecture $2 with the sources on standard input.
private_apt() {
    local dir=$1 arch=$2
    mkdir -p "$dir/etc/sources.list.d" "$dir/etc/preferences.d" "$dir/state/lists/partial" \
        "$dir/cache/archives/partial"
    : >"$dir/state/status"
    cat >"$dir/etc/sources.list"
    cat >"$dir/apt.conf" <<CONF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Install-Recommends "false";
APT::Get::Assume-Yes "true";
Dir::Etc::SourceList "$dir/etc/sources.list";
Dir::Etc::SourceParts "$dir/etc/sources.list.d";
Dir::Etc::Preferences "$dir/etc/preferences";
Dir::Etc::PreferencesParts "$dir/etc/preferences.d";
Dir::State "$dir/state";
Dir::State::status "$dir/state/status";
Dir::Cache "$dir/cache";
Debug::NoLocking "true";
CONF
    # apt's downloads otherwise run as _apt, which cannot write to a folder of ours.
    [ "$(id -u)" -ne 0 ] || echo 'APT::Sandbox::User "root";' >>"$dir/apt.conf"
}

# Unpacks every package apt fetched into $2 with config $1.
unpack_all() {
    local deb
    for deb in "$1"/cache/archives/*.deb; do
        dpkg -x "$deb" "$2"
    done
}

set_up() {
    local work=$folder.partial
    rm -rf "$work"
    mkdir -p "$work"
    local started=$SECONDS

    # Wine's 32-bit half and its libraries: everything it depends on, as if on an empty system.
    local apt32=$work/apt-i386
    private_apt "$apt32" i386 <<SOURCES
deb [signed-by=$keyring] $mirror $codename main
deb [signed-by=$keyring] $mirror $codename-updates main
deb [signed-by=$keyring] $security $codename-security main
SOURCES
    APT_CONFIG=$apt32/apt.conf apt-get -q --error-on=any update >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; return 1; }
    APT_CONFIG=$apt32/apt.conf apt-get -q install --download-only \
        "wine32:i386=$wine_version" "libwine:i386=$wine_version" fontconfig:i386 \
        >>"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; return 1; }
    mkdir -p "$work/root"
    unpack_all "$apt32" "$work/root"

    # qemu-user from backports: static binaries, no binfmt needed.
    local aptq=$work/apt-qemu
    private_apt "$aptq" "$(dpkg --print-architecture)" <<SOURCES
deb [signed-by=$keyring] $mirror $codename-backports main
SOURCES
    APT_CONFIG=$aptq/apt.conf apt-get -q --error-on=any update >>"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; return 1; }
    (cd "$aptq/cache/archives" && APT_CONFIG=$aptq/apt.conf apt-get -q download qemu-user) \
        >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }
    # Only the i386 emulator of the package's many is kept (11 of 360 MB), with its licence.
    mkdir -p "$work/qemu-all" "$work/qemu/usr/bin" "$work/qemu/usr/share/doc"
    unpack_all "$aptq" "$work/qemu-all"
    mv "$work/qemu-all/usr/bin/qemu-i386" "$work/qemu/usr/bin/"
    mv "$work/qemu-all/usr/share/doc/qemu-user" "$work/qemu/usr/share/doc/"
    local qemu_version
    qemu_version=$(dpkg-deb -f "$aptq"/cache/archives/qemu-user_*.deb Version)
    rm -rf "$apt32" "$aptq" "$work/qemu-all"

    local root=$work/root
    # The root names its folders by their final name (the library cache, the fonts'
    # configuration, the loader script): until it is done, that name points at the unfinished one.
    ln -sfn "$work" "$folder"
    # What libwine's maintainer script would write: the mingw-w64 zlib1.dll marked as a builtin
    # (without it user32.dll does not load).
    local zlib=$root/usr/i686-w64-mingw32/lib/zlib1.dll
    [ -f "$zlib" ] || { echo "$0: no zlib1.dll in $zlib" >&2; return 1; }
    {
        head -c 64 "$zlib"
        printf 'Wine builtin DLL'
        head -c 16 /dev/zero
        tail -c +97 "$zlib"
    } >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

    # Fonts and their rules are the host's, as for the native route: the root's own would hide
    # them from the emulated programs (the emulator looks in the root first), and its rules lack
    # what maintainer scripts would have linked (hinting). The configuration the loader script
    # names reads the system's folders and rules, but keeps its cache here, and only here: the
    # system's cache folder would take 32-bit caches of ours, and could hold some that the
    # fonts of another root once made (a folder's time alone decides whether a cache is stale).
    rm -rf "$root/usr/share/fonts" "$root/etc/fonts" "$root/var/cache/fontconfig"
    mkdir -p "$work/fontconfig"
    cat >"$work/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$folder/fontconfig</cachedir>
</fontconfig>
FONTS

    # The root's own library cache: without it the emulated loader reads the host's and finds no
    # FreeType (no text is drawn). Written with the folders as the host sees them, which the
    # emulator finds too, so that no chroot (and no root user) is needed.
    local conf=$work/ld.so.conf
    : >"$conf"
    local dir
    for dir in lib/i386-linux-gnu usr/lib/i386-linux-gnu lib usr/lib; do
        [ -d "$root/$dir" ] && echo "$folder/root/$dir" >>"$conf"
    done
    ldconfig -X -f "$conf" -C "$root/etc/ld.so.cache"
    rm -f "$conf"

    # Wine starts its loader again for every new process, and the kernel would refuse it: the
    # loader's name starts it under the emulator instead.
    mv "$root/usr/lib/wine/wine" "$root/usr/lib/wine/wine.i386"
    cat >"$root/usr/lib/wine/wine" <<WRAPPER
#!/bin/sh
# Wine's 32-bit loader under user-mode emulation (written by scripts/i386-root.sh).
root='$folder/root'
qemu='$folder/qemu/usr/bin/qemu-i386'
case "\${1:-}" in
    --version | --help) ;;
    *) WINELOADERNOEXEC=1; export WINELOADERNOEXEC ;;
esac
FONTCONFIG_FILE='$folder/fonts.conf'
export FONTCONFIG_FILE
exec "\$qemu" -L "\$root" -0 "\$0" "\$root/usr/lib/wine/wine.i386" "\$@"
WRAPPER
    chmod +x "$root/usr/lib/wine/wine"

    # The fonts' cache, made once here rather than by the first program of every new prefix.
    QEMU_LD_PREFIX=$root FONTCONFIG_FILE=$work/fonts.conf \
        "$work/qemu/usr/bin/qemu-i386" "$root/usr/bin/fc-cache" >/dev/null 2>&1 ||
        echo "$0: warning: fc-cache did not finish: the first program will make the cache" >&2

    printf 'recipe %s; wine32 %s; qemu-user %s\n' "$recipe" "$wine_version" "$qemu_version" \
        >"$work/.complete"
    rm -f "$folder"
    mv "$work" "$folder"
    echo "set up $folder in $((SECONDS - started)) s ($(du -sh "$folder" | cut -f1))" >&2
}

case "${1:-}" in
    path) echo "$folder" ;;
    setup)
        mkdir -p "$cache"
        # Two builds may ask at once: the second waits for the first's root.
        exec 9>"$cache/.i386-root.lock"
        flock 9
        if [ ! -f "$stamp" ]; then
            rm -rf "$folder"
            set_up || { rm -rf "$folder.partial"; echo "$0: could not set up $folder" >&2; exit 1; }
            # Roots of another Wine version or recipe are of no more use here.
            for old in "$cache"/wine32-*; do
                [ "$old" = "$folder" ] || rm -rf "$old"
            done
        fi
        echo "$folder"
        ;;
    *) usage ;;
esac
