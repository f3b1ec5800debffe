#!/usr/bin/env bash
# wine-run.sh: runs a Windows program under Wine in a GUI test session; CTest puts it before every
# Windows test program (CROSSCOMPILING_EMULATOR).
#   FP_GUI_SESSION=<session-dir> wine-run.sh <program.exe> [arguments...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: FP_GUI_SESSION=<session-dir> $0 <program.exe> [arguments...]" >&2; exit 2; }
session=${FP_GUI_SESSION:-}
[ -n "$session" ] || { echo "$0: FP_GUI_SESSION names no session" >&2; exit 2; }
# A session for 32-bit programs on a machine that runs none: skipped (CTest's skip code), saying why.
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
exec /usr/lib/wine/wine64 "$@"
