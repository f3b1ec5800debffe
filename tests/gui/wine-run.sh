#!/usr/bin/env bash
# wine-run.sh: runs a Windows program under Wine in a GUI test session.
#   wine-run.sh <session.env> <program.exe> [arguments...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <session.env> <program.exe> [arguments...]" >&2; exit 2; }
env_file=$1
shift
[ -f "$env_file" ] || { echo "$env_file is missing: the session was not started" >&2; exit 1; }
set -a
# shellcheck disable=SC1090
. "$env_file"
set +a
exec /usr/lib/wine/wine64 "$@"
