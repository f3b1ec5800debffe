#!/usr/bin/env bash
# deps.sh: installs the Debian packages a build needs, only those missing (idempotent, no prompts).
#   scripts/deps.sh run   what building and running the Windows program needs
#   scripts/deps.sh test  that plus the unit tests, fuzzers, benchmarks and GUI tests
set -euo pipefail

run_packages=(
    cmake make g++ pkg-config file
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine64 wine fonts-wine fonts-ipafont-gothic
)
test_packages=(
    "${run_packages[@]}"
    gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
    googletest libgtest-dev libbenchmark-dev libicu-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils imagemagick icoutils python3
    qt6-base-dev fonts-dejavu-core
)

case "${1:-test}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
