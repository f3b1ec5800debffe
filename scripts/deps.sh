#!/usr/bin/env bash
# deps.sh: installs the Debian packages a build needs, only those missing (idempotent, no prompts).
#   scripts/deps.sh run       what building and running the native Linux program needs (on X11
#                             or natively on Wayland)
#   scripts/deps.sh run-wine  what building the Windows program and running it under Wine needs
#   scripts/deps.sh web       what building the page and testing it in headless browsers needs
#   scripts/deps.sh web-font  what drawing the page's font anew needs (lib/ui/backend/web/page/
#                             make-font.sh; the build takes the committed file)
#   scripts/deps.sh test      all of that plus what the tests, fuzzers and benchmarks need
#                             (GoogleTest, clang, Google Benchmark, Xvfb, a window manager,
#                             Weston, AT-SPI and D-Bus, packaging tools and lintian), the
#                             page's (Emscripten, Chromium, Firefox ESR), and Wine's 32-bit
#                             half: installed where the kernel runs 32-bit programs, else
#                             unpacked into a root of its own to run under emulation
# The fonts the tests see (tests/fonts/fonts.conf) are those of fonts-dejavu-core and
# fonts-ipafont-gothic.
set -euo pipefail

run_packages=(
    cmake make g++ pkg-config python3
    qt6-base-dev libxcb1-dev qt6-wayland libicu-dev fonts-dejavu-core fonts-ipafont-gothic
)
run_wine_packages=(
    cmake make g++ pkg-config file python3
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine64 wine fonts-wine fonts-ipafont-gothic
)
# Emscripten works offline with its prebuilt system libraries; node and npm run esbuild and the
# browser tests (npm only where node came without it: Debian packages it apart).
web_packages=(
    cmake make python3 emscripten nodejs chromium firefox-esr googletest
    fonts-dejavu-core fonts-ipafont-gothic
)
web_font_packages=(python3-fonttools fonts-dejavu-core)
test_packages=(
    "${run_packages[@]}"
    "${run_wine_packages[@]}"
    "${web_packages[@]}"
    gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
    googletest libgtest-dev libbenchmark-dev libicu-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils procps imagemagick icoutils python3
    qt6-base-dev fonts-dejavu-core
    dbus at-spi2-core python3-pyatspi python3-xlib python3-pytest desktop-file-utils appstream
    dpkg-dev lintian weston openbox
)

mode=${1:-test}
case "$mode" in
    run) wanted=("${run_packages[@]}") ;;
    run-wine) wanted=("${run_wine_packages[@]}") ;;
    web) wanted=("${web_packages[@]}") ;;
    web-font) wanted=("${web_font_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    *) echo "usage: $0 [run|run-wine|web|web-font|test]" >&2; exit 2 ;;
esac

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Others may be installing at the same time: wait for the package database rather than fail.
apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for pkg in "${wanted[@]}"; do
    installed "$pkg" || missing+=("$pkg")
done
if [ "$mode" = web ] || [ "$mode" = test ]; then
    command -v npm >/dev/null || installed npm || missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${apt_get[@]}" update -q
    "${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests run the 32-bit release under Wine: natively where the kernel runs 32-bit programs
# (with the system's wine32:i386), elsewhere under user-mode emulation, from a root of its own
# that nothing is installed into (scripts/i386-root.sh; kept between runs). Where that cannot be
# set up, the tests say so as skips.
here=$(dirname "$0")
if [ "$mode" = test ] && ! installed wine32:i386 && bash "$here/i386-support.sh" kernel >/dev/null
then
    echo "Installing: wine32:i386 (this machine runs 32-bit programs)"
    dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
    "${apt_get[@]}" update -q
    "${apt_get[@]}" install -y -q --no-install-recommends wine32:i386
fi
if [ "$mode" = test ] && [ "$(bash "$here/i386-support.sh" route 2>/dev/null)" = emulated ]; then
    echo "Setting up Wine's 32-bit half under emulation: $(bash "$here/i386-root.sh" path)"
    bash "$here/i386-root.sh" setup >/dev/null ||
        echo "warning: no emulated 32-bit root: the 32-bit release's Wine tests will be skipped" >&2
fi
