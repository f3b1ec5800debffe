#!/usr/bin/env bash
# gui-session.sh: a private X display and Wine prefix for the GUI tests, started and stopped by
# the tests' fixtures; everything stopped is stopped by the PIDs recorded at start.
#   gui-session.sh start <session-dir> <prefix-dir> <logical-dpi> [x86_64|i686]
#       Xvfb on a free display, the Wine prefix set to that resolution and a wineserver for it;
#       writes <session-dir>/session.env, and Wine's own messages to wine.log there. A session for
#       32-bit programs (i686) takes the route scripts/i386-support.sh chooses (FP_I386_ROUTE):
#       natively, or under user-mode emulation in a win32 prefix of its own (<prefix-dir>-emulated)
#       from the root scripts/i386-root.sh sets up; under emulation only sessions started with
#       FP_GUI_EMULATED=run run, and FP_GUI_WARM_UP names a program they start once beforehand. A session that cannot run writes the reason to
#       <session-dir>/skip and exits with 77, which its tests then report as skipped.
#   gui-session.sh stop <session-dir>
#       ends what start started
# The prefix stays between runs (its set-up is skipped while its stamp matches). Sessions may take
# turns with one prefix (each start sets its resolution), never share it at the same time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/session.sh
. "$repo/scripts/lib/session.sh"
wineserver=/usr/lib/wine/wineserver

usage() {
    echo "usage: $0 start <session-dir> <prefix-dir> <logical-dpi> [x86_64|i686] | stop <session-dir>" >&2
    exit 2
}

# Exit code that CTest reports as a skipped test.
skip_code=77

# The PID of the wineserver that serves prefix $1: it keeps the prefix's folder open.
server_of() {
    local pid fd
    for pid in $(pgrep -u "$(id -u)" -x 'wineserver(32|64)?'); do
        for fd in /proc/"$pid"/fd/*; do
            if [ "$(readlink "$fd" 2>/dev/null)" = "$1" ]; then
                echo "$pid"
                return 0
            fi
        done
    done
    return 1
}

# Records why the session in $1 does not run (the rest of the arguments), and ends start with
# the skip code.
skip() {
    local dir=$1
    shift
    echo "$*" >"$dir/skip"
    echo "SKIP: $*"
    exit $skip_code
}

# Under emulation a session's first programs start Wine's desktop and answer slowly for a while,
# longer than a test waits for on a busy machine: one start of program $2 with Wine $1 (its
# messages to log $3), waited for until its window shows (up to 2 minutes), then ended by its PID,
# takes that out of the first tests.
warm_up() {
    local started=$SECONDS pid exe=${2##*/}
    "$1" "$2" </dev/null >>"$3" 2>&1 &
    pid=$!
    for _ in $(seq 240); do
        xwininfo -root -tree 2>/dev/null | grep -qiF "(\"$exe\"" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    end_process "$pid" "$exe"
    wait "$pid" 2>/dev/null || true
    echo "warmed up by a start of $exe in $((SECONDS - started)) s"
}

stop_session() {
    local dir=$1 env=$1/session.env
    if [ -f "$dir/skip" ]; then
        echo "SKIP: $(cat "$dir/skip")"
        return $skip_code
    fi
    [ -f "$env" ] || return 0
    local XVFB_PID= WINESERVER_PID= WINEPREFIX= DISPLAY=
    # shellcheck disable=SC1090
    . "$env"
    # Programs left in this prefix and its wineserver; -k talks only to the server of WINEPREFIX,
    # which only the GUI tests use.
    if [ -n "$WINEPREFIX" ] && [ -d "$WINEPREFIX" ]; then
        WINEPREFIX=$WINEPREFIX "$wineserver" -k 2>/dev/null || true
        for _ in $(seq 50); do is_ours "$WINESERVER_PID" wineserver || break; sleep 0.1; done
        if is_ours "$WINESERVER_PID" wineserver; then kill "$WINESERVER_PID" 2>/dev/null || true; fi
    fi
    end_process "$XVFB_PID" Xvfb
    rm -f "$env"
}

start_session() {
    local dir=$1 prefix=$2 dpi=$3 arch=$4
    mkdir -p "$dir" "$prefix"
    dir=$(cd "$dir" && pwd)
    prefix=$(cd "$prefix" && pwd)
    rm -f "$dir/skip"
    # A run that was interrupted may have left its session behind.
    stop_session "$dir"

    # 32-bit programs: natively where the kernel runs them, else under emulation; where neither
    # route works the session's tests are skipped, saying why.
    local route=native wine=/usr/lib/wine/wine64 root=
    if [ "$arch" = i686 ]; then
        local reason status
        reason=$(bash "$repo/scripts/i386-support.sh" route) && status=0 || status=$?
        if [ "$status" -eq 1 ]; then
            skip "$dir" "$reason"
        elif [ "$status" -ne 0 ]; then
            echo "$reason" >&2
            exit 1
        fi
        route=$reason
    fi
    if [ "$route" = emulated ]; then
        [ "${FP_GUI_EMULATED:-}" = run ] || skip "$dir" \
            "32-bit programs run under emulation here, where this session's tests are left out"
        local log=$dir/i386-root.log
        if ! root=$(bash "$repo/scripts/i386-root.sh" setup 2>"$log"); then
            skip "$dir" "32-bit programs would run under emulation here, but its root could" \
                "not be set up: $(grep -m 1 '^E: ' "$log" || tail -n 1 "$log")"
        fi
        wine=$root/root/usr/lib/wine/wine
        prefix=$prefix-emulated
        # Making a prefix under emulation takes most of a minute: a new one starts as a copy of
        # the one kept beside the root (made by the first session that needed one).
        if [ ! -f "$prefix/system.reg" ] && [ -f "$root/prefix/system.reg" ]; then
            rm -rf "$prefix"
            cp -a "$root/prefix" "$prefix"
        fi
        mkdir -p "$prefix"
        # A 32-bit prefix: Wine's 64-bit half cannot start under the 32-bit emulator. Its clients
        # are served by the host's 64-bit wineserver, which also starts if none runs.
        export WINEARCH=win32 WINESERVER=/usr/lib/wine/wineserver64
    fi

    # Xvfb on a free display number; recorded at once, so that a failure below still stops it.
    XVFB_PID=
    local status=0
    start_xvfb "$dir" || status=$?
    local xvfb_pid=$XVFB_PID
    printf 'XVFB_PID=%s\nDISPLAY=%s\n' "$xvfb_pid" "${DISPLAY:-}" >"$dir/session.env"
    if [ "$status" -ne 0 ]; then
        stop_session "$dir"
        exit 1
    fi

    # Wine's errors, not its notes on what it leaves unimplemented: a start that fails says why.
    export WINEPREFIX=$prefix WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml="
    # A prefix of an earlier run, made before Wine's 32-bit half was installed, has an empty
    # syswow64 and starts no 32-bit program; it is the GUI tests' own, so it is made anew.
    if [ "$route" = native ] && [ -x /usr/lib/wine/wine ] && [ -f "$WINEPREFIX/system.reg" ] &&
        [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
        echo "the prefix $WINEPREFIX predates Wine's 32-bit half: making it anew"
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w
        rm -rf "$WINEPREFIX"
    fi
    local fresh=no
    [ -f "$WINEPREFIX/system.reg" ] || fresh=yes
    if ! WINE=$wine WINEDEBUG=-all "$repo/scripts/wine-prefix.sh" "$WINEPREFIX" "$dpi"; then
        stop_session "$dir"
        echo "could not set up the Wine prefix $WINEPREFIX" >&2
        exit 1
    fi
    # A prefix just made under emulation, before any test used it, is kept beside the root.
    if [ "$route" = emulated ] && [ "$fresh" = yes ] && [ ! -f "$root/prefix/system.reg" ]; then
        (
            flock 9
            if [ ! -f "$root/prefix/system.reg" ]; then
                rm -rf "$root/prefix.partial"
                cp -a "$WINEPREFIX" "$root/prefix.partial" && mv "$root/prefix.partial" "$root/prefix"
            fi
        ) 9>"$root/.prefix.lock"
    fi
    if [ "$arch" = i686 ] && [ "$route" = native ] &&
        [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
        stop_session "$dir"
        echo "the Wine prefix $WINEPREFIX has no syswow64: 32-bit programs cannot start in it" >&2
        exit 1
    fi

    # One server for the whole run: otherwise it would end and start again between tests. It
    # starts before anything else talks to the prefix, and is waited for: without -f it returns
    # once the server holds the prefix's lock and listens, so no client starts a server of its
    # own. (A server left by an interrupted run is ended first; the prefix is the GUI tests'.)
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    : >"$dir/wine.log"
    local server_pid=
    if setsid -w "$wineserver" -p </dev/null >>"$dir/wine.log" 2>&1; then
        server_pid=$(server_of "$WINEPREFIX") || server_pid=
    fi
    if [ -z "$server_pid" ]; then
        echo "the wineserver for $WINEPREFIX did not start:" >&2
        cat "$dir/wine.log" >&2
        stop_session "$dir"
        exit 1
    fi
    printf 'WINEPREFIX=%s\nWINESERVER_PID=%s\n' "$WINEPREFIX" "$server_pid" >>"$dir/session.env"
    # The prefix's first program starts Wine's own background programs (desktop, services), which
    # keep the standard output they were started with: let that be the session's Wine log rather
    # than the first test's, whose end CTest would otherwise wait for in vain.
    "$wine" wineboot </dev/null >>"$dir/wine.log" 2>&1 || true
    if [ "$route" = emulated ] && [ -n "${FP_GUI_WARM_UP:-}" ]; then
        warm_up "$wine" "$FP_GUI_WARM_UP" "$dir/wine.log"
    fi
    cat >"$dir/session.env" <<ENV
XVFB_PID=$xvfb_pid
DISPLAY=$DISPLAY
WINEPREFIX=$WINEPREFIX
WINESERVER_PID=$server_pid
WINEDEBUG=$WINEDEBUG
WINEDLLOVERRIDES="mscoree,mshtml="
LOGPIXELS=$dpi
FP_WINE_LOG=$dir/wine.log
FP_WINE=$wine
FP_GUI_ROUTE=$route
ENV
    if [ "$route" = emulated ]; then
        printf 'WINEARCH=%s\nWINESERVER=%s\n' "$WINEARCH" "$WINESERVER" >>"$dir/session.env"
    fi
    echo "display $DISPLAY (Xvfb $xvfb_pid), prefix $WINEPREFIX at $dpi dpi (wineserver $server_pid, $route)"
}

case "${1:-}" in
    start)
        [ $# -eq 4 ] || [ $# -eq 5 ] || usage
        case "${5:-x86_64}" in x86_64 | i686) ;; *) usage ;; esac
        start_session "$2" "$3" "$4" "${5:-x86_64}"
        ;;
    stop) [ $# -eq 2 ] || usage; stop_session "$2" ;;
    *) usage ;;
esac
