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
#              from fork to first paint, STARTUP_RUNS starts each (default 30), taking turns;
#              the same bare window with the program's faces named straight beside them, and
#              any further first-paint programs given (e.g. an earlier build's
#              build/linux/bench/qt/FirstPaintProgram)
#     count    the same programs' instructions from their start to their first frame painted,
#              under callgrind on Qt's offscreen platform (no X server, and the machine's load
#              does not touch them), COUNT_RUNS runs each (default 2)
#     all      press (with the arguments given), paste, memory, startup, count
# Nothing is set that the program reads: only DISPLAY, for the X server started here, and
# QT_QPA_PLATFORM=offscreen for the counts.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/session.sh
. scripts/lib/session.sh

what=${1:-all}
[ $# -gt 0 ] && shift
case "$what" in
    press | paste | memory | startup | count | all) ;;
    *)
        echo "usage: $0 [press|paste|memory|startup|count|all] [options, line counts or programs...]" >&2
        exit 2
        ;;
esac

build=build/linux
[ -f "$build/CMakeCache.txt" ] || cmake --preset linux >/dev/null
cmake --build --preset linux -j2 --target PressBench PasteBench StartupBench FirstPaintProgram \
    FirstPaintBare FirstPaintBareFonts >/dev/null
bench=$build/bench/qt
# The first-paint programs, the yardstick first; startup and count take further ones.
first_paint=("$bench/FirstPaintBare" "$bench/FirstPaintBareFonts" "$bench/FirstPaintProgram")
if [ "$what" = startup ] || [ "$what" = count ]; then
    for program in "$@"; do
        [ -x "$program" ] || { echo "$0: not a program: $program" >&2; exit 2; }
        first_paint+=("$program")
    done
fi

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

# Instructions from the start of each program to its first frame: the first of the two dumps
# callgrind writes (it dumps as fp_first_frame is entered, and again at the end).
count_first_frames() {
    local runs=${COUNT_RUNS:-2} yardstick="" program run counts count min max
    echo "Instructions to the first frame painted (callgrind, Qt's offscreen platform, $runs runs each):"
    printf '%-36s %14s %10s %8s\n' program instructions spread ratio
    for program in "${first_paint[@]}"; do
        counts=()
        for run in $(seq "$runs"); do
            rm -f "$workdir"/callgrind.out*
            QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --dump-before=fp_first_frame \
                --callgrind-out-file="$workdir/callgrind.out" "$program" >/dev/null \
                2>"$workdir/valgrind.log" || { cat "$workdir/valgrind.log" >&2; return 1; }
            count=$(sed -n 's/^totals: *//p' "$workdir/callgrind.out.1" 2>/dev/null || true)
            [ -n "$count" ] || { echo "$program: no dump at fp_first_frame" >&2; return 1; }
            counts+=("$count")
        done
        min=$(printf '%s\n' "${counts[@]}" | sort -n | head -n1)
        max=$(printf '%s\n' "${counts[@]}" | sort -n | tail -n1)
        [ -n "$yardstick" ] || yardstick=$min
        awk -v name="${program#"$bench"/}" -v min="$min" -v max="$max" -v base="$yardstick" 'BEGIN {
                if (length(name) > 36) name = "..." substr(name, length(name) - 32)
                printf "%-36s %14.0f %9.3f%% %7.3fx\n", name, min, 100 * (max - min) / min,
                    min / base }'
    done
}

if [ "$what" = count ]; then
    count_first_frames
    exit 0
fi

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
    run_bench "$bench/StartupBench" "${STARTUP_RUNS:-30}" "${first_paint[@]}"
    echo
fi
echo "load at end: $(uptime)"
if [ "$what" = all ]; then
    echo
    count_first_frames
fi
