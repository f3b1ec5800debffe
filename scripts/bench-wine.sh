#!/usr/bin/env bash
# bench-wine.sh: builds the Windows benchmarks and runs them under Wine in an Xvfb and a Wine
# prefix of their own, then prints the executables' stripped sizes. Run on demand, never by tests.
#   scripts/bench-wine.sh [press|startup|keystroke|size|all] [press options... | other programs...]
#     press    PressBench: one press of the real window at 1,000 / 10,000 / 100,000 lines;
#              options: line counts to use instead, --hidden to see the work without drawing,
#              --cases=abcde to run only some cases, --rows-only to stop after the press table
#     startup  StartupBench: FormatProbe.exe against a bare window program, to idle and visible,
#              beside the same window made straight with Win32 (PlainForm) and the bare window
#              loading the common controls (BareCommonControls); further Windows programs given
#              (e.g. an earlier build) are timed in the same turns
#     keystroke  KeystrokeBench: a keystroke in the text box at 100,000 lines (or the count
#              given), reported to the core, against a bare edit control
#     size     stripped sizes of the 32-bit and 64-bit FormatProbe.exe
# Environment: FORMATPROBE_BENCH_WINEPREFIX (default ~/.cache/formatprobe/bench-wine),
#              STARTUP_RUNS (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/session.sh
. scripts/lib/session.sh

what=${1:-all}
[ $# -gt 0 ] && shift
case "$what" in
    press | startup | keystroke | size | all) ;;
    *) echo "usage: $0 [press|startup|keystroke|size|all] [press options... | other programs...]" >&2; exit 2 ;;
esac

wine=/usr/lib/wine/wine64
win64=build/win64
win32=build/win32

configure_and_build() {  # preset, targets...
    local preset=$1
    shift
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j2 --target "$@" >/dev/null
}

print_sizes() {
    configure_and_build win32 FormatProbe
    configure_and_build win64 FormatProbe
    local tmp
    tmp=$(mktemp -d)
    i686-w64-mingw32-strip -o "$tmp/x86.exe" "$win32/src/FormatProbe.exe"
    x86_64-w64-mingw32-strip -o "$tmp/x64.exe" "$win64/src/FormatProbe.exe"
    echo "Executable size (bytes)"
    printf '%-40s %10s %10s\n' "executable" "as built" "stripped"
    printf '%-40s %10s %10s\n' "$win32/src/FormatProbe.exe (i686)" \
        "$(stat -c %s "$win32/src/FormatProbe.exe")" "$(stat -c %s "$tmp/x86.exe")"
    printf '%-40s %10s %10s\n' "$win64/src/FormatProbe.exe (x64)" \
        "$(stat -c %s "$win64/src/FormatProbe.exe")" "$(stat -c %s "$tmp/x64.exe")"
    rm -rf "$tmp"
}

if [ "$what" = size ]; then
    print_sizes
    exit 0
fi

configure_and_build win64 FormatProbe PressBench StartupBench BareWindow PlainForm \
    BareCommonControls KeystrokeBench

# Everything started below is stopped by PID on the way out; the wineserver of our own prefix
# ends by itself a few seconds after its last program and is waited for.
XVFB_PID=
wine_pid=
workdir=$(mktemp -d)
export WINEPREFIX=${FORMATPROBE_BENCH_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/formatprobe/bench-wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    if [ -n "$wine_pid" ] && kill -0 "$wine_pid" 2>/dev/null; then
        kill "$wine_pid" 2>/dev/null || true
        wait "$wine_pid" 2>/dev/null || true
    fi
    # The prefix's own programs (the desktop window among them) end with its wineserver;
    # the X server goes after them so that none of them loses its display.
    timeout 30 /usr/lib/wine/wineserver -w 2>/dev/null || true
    end_process "$XVFB_PID" Xvfb
    rm -rf "$workdir"
}
trap cleanup EXIT

# Runs one Wine program in the background so that an interrupted run can stop it by PID.
run_wine() {
    "$wine" "$@" &
    wine_pid=$!
    local status=0
    wait "$wine_pid" || status=$?
    wine_pid=
    return "$status"
}

winpath() { echo "Z:$(realpath "$1" | tr / '\\')"; }

start_xvfb "$workdir"

if [ -x scripts/wine-prefix.sh ]; then
    scripts/wine-prefix.sh "$WINEPREFIX" >/dev/null
elif [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    run_wine wineboot -i >/dev/null 2>&1
    run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    run_wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1
fi

if [ "$what" = press ] || [ "$what" = all ]; then
    run_wine "$win64/bench/wine/PressBench.exe" "$@"
    echo
fi
if [ "$what" = keystroke ] || [ "$what" = all ]; then
    if [ "$what" = keystroke ]; then
        run_wine "$win64/bench/wine/KeystrokeBench.exe" "$@"
    else
        run_wine "$win64/bench/wine/KeystrokeBench.exe"
    fi
    echo
fi
if [ "$what" = startup ] || [ "$what" = all ]; then
    others=()
    if [ "$what" = startup ]; then
        for program in "$@"; do others+=("$(winpath "$program")"); done
    fi
    run_wine "$win64/bench/wine/StartupBench.exe" "${STARTUP_RUNS:-9}" \
        "$(winpath "$win64/bench/wine/BareWindow.exe")" "$(winpath "$win64/src/FormatProbe.exe")" \
        "$(winpath "$win64/bench/wine/PlainForm.exe")" \
        "$(winpath "$win64/bench/wine/BareCommonControls.exe")" "${others[@]}"
    echo
fi
if [ "$what" = all ]; then
    print_sizes
fi
