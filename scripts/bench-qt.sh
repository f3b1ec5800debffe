#!/usr/bin/env bash
# bench-qt.sh: builds the Linux benchmarks of the Qt program and runs them on an Xvfb of their
# own, with the machine's load before and after. Run on demand, never by tests.
#   scripts/bench-qt.sh [press|paste|memory|startup|all] [options and line counts...]
#     press    PressBench: one press of the real window against its floor, cases a, b, c, d-ja,
#              d-shy at 1,000 and 100,000 lines; line counts given replace those (1000000 takes
#              a few minutes: each fill of the text box costs about 5 s); options:
#              --cases=a,c,...  --runs=K  --refill (every run from a fresh setPlainText)
#              --no-parts (skip the parts of a press timed alone)
#     paste    PasteBench: a paste of 4,000 lines joined by U+2028 into the real window beside
#              the same lines joined by LF; options: --runs=K --lines=N
#     memory   PressBench --memory: memory kept between presses, at 100,000 lines or the count
#              given
#     startup  StartupBench: the program against a bare Qt window with the same two widgets,
#              from fork to first paint, STARTUP_RUNS starts each (default 30), taking turns
#     all      press (with the arguments given), paste, memory, startup
# Nothing is set that the program reads: only DISPLAY, for the X server started here.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/session.sh
. scripts/lib/session.sh

what=${1:-all}
[ $# -gt 0 ] && shift
case "$what" in
    press | paste | memory | startup | all) ;;
    *)
        echo "usage: $0 [press|paste|memory|startup|all] [options and line counts...]" >&2
        exit 2
        ;;
esac

build=build/linux
[ -f "$build/CMakeCache.txt" ] || cmake --preset linux >/dev/null
cmake --build --preset linux -j2 --target PressBench PasteBench StartupBench FirstPaintProgram \
    FirstPaintBare >/dev/null
bench=$build/bench/qt

# Everything started below is stopped by PID on the way out.
XVFB_PID=
bench_pid=
workdir=$(mktemp -d)
cleanup() {
    if [ -n "$bench_pid" ] && kill -0 "$bench_pid" 2>/dev/null; then
        kill "$bench_pid" 2>/dev/null || true
        wait "$bench_pid" 2>/dev/null || true
    fi
    end_process "$XVFB_PID" Xvfb
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs one benchmark in the background so that an interrupted run can stop it by PID.
run_bench() {
    "$@" &
    bench_pid=$!
    local status=0
    wait "$bench_pid" || status=$?
    bench_pid=
    return "$status"
}

start_xvfb "$workdir"

echo "load at start: $(uptime)"
echo
if [ "$what" = press ] || [ "$what" = all ]; then
    run_bench "$bench/PressBench" "$@"
    echo
fi
if [ "$what" = paste ]; then
    run_bench "$bench/PasteBench" "$@"
    echo
elif [ "$what" = all ]; then
    run_bench "$bench/PasteBench"
    echo
fi
if [ "$what" = memory ]; then
    run_bench "$bench/PressBench" --memory "$@"
    echo
elif [ "$what" = all ]; then
    run_bench "$bench/PressBench" --memory
    echo
fi
if [ "$what" = startup ] || [ "$what" = all ]; then
    run_bench "$bench/StartupBench" "${STARTUP_RUNS:-30}" "$bench/FirstPaintBare" \
        "$bench/FirstPaintProgram"
    echo
fi
echo "load at end: $(uptime)"
