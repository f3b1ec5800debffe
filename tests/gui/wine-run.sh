#!/usr/bin/env bash
# wine-run.sh: runs a Windows program under Wine in a GUI test session; CTest puts it before every
# Windows test program (CROSSCOMPILING_EMULATOR).
#   FP_GUI_SESSION=<session-dir> wine-run.sh <program.exe> [arguments...]
#   FP_GUI_SESSION=<session-dir> wine-run.sh --ready
#       only says whether the test would run here (0) or is skipped, and why (77)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: FP_GUI_SESSION=<session-dir> $0 <program.exe> [arguments...]" >&2; exit 2; }
session=${FP_GUI_SESSION:-}
[ -n "$session" ] || { echo "$0: FP_GUI_SESSION names no session" >&2; exit 2; }
# A session that does not run here: skipped (CTest's skip code), with the reason it recorded.
if [ -f "$session/skip" ]; then
    echo "SKIP: $(cat "$session/skip")"
    exit 77
fi
env_file=$session/session.env
[ -f "$env_file" ] || { echo "$env_file is missing: the session was not started" >&2; exit 1; }
set -a
# shellcheck disable=SC1090
. "$env_file"
set +a
# Under emulation (a 32-bit session on a machine whose kernel runs no 32-bit code, or one that
# chose that route) each Wine process is several times slower: only the tests chosen for it run
# (FP_GUI_EMULATED=run, given by tests/gui/CMakeLists.txt), the rest are skipped, saying so.
if [ "${FP_GUI_ROUTE:-native}" = emulated ] && [ "${FP_GUI_EMULATED:-}" != run ]; then
    echo "SKIP: left out under emulation (32-bit programs run under qemu-i386 here);" \
        "it runs where the kernel runs 32-bit programs"
    exit 77
fi
[ "$1" != --ready ] || exit 0
if [ "${FP_GUI_ROUTE:-native}" != emulated ]; then
    exec "${FP_WINE:-/usr/lib/wine/wine64}" "$@"
fi
# Under emulation the output goes through a file, so that a Wine process still starting when its
# test ended holds no pipe of CTest's open (CTest would wait for it).
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
"$FP_WINE" "$@" </dev/null >"$out" 2>&1 || status=$?
cat "$out"
exit "$status"
