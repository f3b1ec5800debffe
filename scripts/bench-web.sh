#!/usr/bin/env bash
# bench-web.sh: builds the page (preset web-app) and a bare page to compare its first paint with,
# then times them in headless Chromium served from 127.0.0.1. Run on demand, never by tests.
#   scripts/bench-web.sh [press|paste|trace|memory|startup|startup-trace|size|all] [--runs=K]
#       [line counts...] [--against=<build folder>]   that build's page too, side by side
#   scripts/bench-web.sh profile [--runs=K] [--case=a|b|c] [line count]
#                                    a press's time by function, from a build of the page that
#                                    keeps the program's function names (build/web-profile)
#   scripts/bench-web.sh native [line counts...]   the same presses of the native Linux program
#                                                  (scripts/bench-qt.sh press, cases a, b, c) of
#                                                  this tree, or of the tree FP_NATIVE_SOURCE names
# "all" runs the page's figures, then the native program's presses, in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."

what=${1:-all}
[ $# -gt 0 ] && shift
case "$what" in
    press | paste | trace | memory | startup | startup-trace | size | all | native | profile) ;;
    *)
        echo "usage: $0 [press|paste|trace|memory|startup|startup-trace|size|all|native|profile] [--runs=K] [--against=<build folder>] [line counts...]" >&2
        exit 2
        ;;
esac

native() {
    local counts=()
    for argument in "$@"; do
        [[ $argument =~ ^[0-9]+$ ]] && counts+=("$argument")
    done
    "${FP_NATIVE_SOURCE:-.}"/scripts/bench-qt.sh press --cases=a,b,c --no-parts "${counts[@]}"
}
if [ "$what" = native ]; then
    native "$@"
    exit
fi

scripts/deps.sh web
build=build/web-app
cmake --preset web-app >/dev/null
cmake --build --preset web-app --target FormatProbe_site -j2 >/dev/null
bench=$build/bench/web
mkdir -p "$bench"
cp bench/web/bare.html lib/ui/backend/web/page/page.css "$bench"/
NODE_PATH=$build/npm/node_modules "$build"/npm/node_modules/.bin/esbuild bench/web/bare.js \
    --bundle --minify --format=iife --log-level=warning --outfile="$bench"/bare.js
# Served as the page is: compressed.
node --input-type=module -e "import { compressAll } from './lib/ui/backend/web/page/site.mjs';
compressAll('$bench');"

# The browser-automation packages are the tests' own (tests/web/package-lock.json).
npm=$build/tests/web/npm
mkdir -p "$npm"
cp tests/web/package.json tests/web/package-lock.json "$npm"/
npm ci --prefix "$npm" --no-audit --no-fund --loglevel=error
if [ "$what" = profile ]; then
    # The same page with the program's function names kept for the profiler.
    profiled=build/web-profile
    cmake --preset web-app -B "$profiled" -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs >/dev/null
    cmake --build "$profiled" --target FormatProbe_site -j2 >/dev/null
    mkdir -p "$profiled"/tests/web
    ln -sfn "$(realpath "$npm")" "$profiled"/tests/web/npm
    build=$profiled
fi
node bench/web/page_bench.mjs "$build" "$what" "$@"
if [ "$what" = all ]; then
    echo "== the native Linux program (Qt), same cases"
    native "$@"
fi
