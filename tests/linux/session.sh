#!/usr/bin/env bash
# session.sh: a private display and accessibility bus for the Linux GUI tests, X or Wayland,
# started and stopped by the tests' fixtures; everything is stopped by the PIDs recorded at start.
#   session.sh start <session-dir> x11 <dpi> [openbox]
#                                              Xvfb on a free display with Xft.dpi set; with
#                                              "openbox" that window manager too (its own
#                                              configuration, tests/linux/openbox-rc.xml)
#   session.sh start <session-dir> wayland     headless Weston on a socket of its own
#   session.sh wm <session-dir> start|stop     starts the window manager (openbox) in a session
#                                              of X that runs none, or stops it: a manager that
#                                              comes after the program
#   session.sh stop <session-dir>              ends what start started
# Either kind adds a session D-Bus, the AT-SPI bus launcher and registry, and writes
# <session-dir>/session.env (KIND, the PIDs, the addresses a program needs). No desktop, and no
# window manager unless asked: the programs under test are reached over AT-SPI (and X, where
# there is one).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/session.sh
. "$here/../../scripts/lib/session.sh"

usage() {
    echo "usage: $0 start <session-dir> x11 <dpi> [openbox] | start <session-dir> wayland" \
        "| wm <session-dir> start|stop | stop <session-dir>" >&2
    exit 2
}

stop_session() {
    local env=$1/session.env
    [ -f "$env" ] || return 0
    local XVFB_PID= WESTON_PID= DBUS_PID= ATSPI_PID= REGISTRY_PID= WM_PID=
    # shellcheck disable=SC1090
    . "$env"
    end_process "$WM_PID" openbox
    # The registry and the bus launcher's own bus end with the buses they serve; the PIDs make
    # sure of it. Weston's own clients (shell, keyboard) end with it.
    end_process "$ATSPI_PID" at-spi-bus-launcher
    end_process "$DBUS_PID" dbus-daemon
    end_process "$REGISTRY_PID" at-spi2-registryd
    end_process "$WESTON_PID" weston
    end_process "$XVFB_PID" Xvfb
    rm -f "$env"
}

# A runtime directory of the session's own (mode 700, as the Wayland socket and the AT-SPI bus
# launcher expect).
make_runtime_dir() {
    export XDG_RUNTIME_DIR=$1/runtime
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

start_x11() {
    local dir=$1 dpi=$2
    # -noreset: the dpi resource set below must outlive the connection that sets it.
    local status=0
    start_xvfb "$dir" -noreset || status=$?
    printf 'XVFB_PID=%s\n' "$XVFB_PID" >"$dir/session.env"  # whatever happened, for the stop step
    [ "$status" -eq 0 ] || return 1
    # Qt reads the resolution from the Xft.dpi resource, as on a desktop.
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
    make_runtime_dir "$dir"
}

start_wayland() {
    local dir=$1
    make_runtime_dir "$dir"
    # Headless: no display, no input devices. The socket's name is the session's own; the
    # user's weston.ini is not read. --idle-time=0: the desktop shell never locks the screen.
    export WAYLAND_DISPLAY=formatprobe-test
    rm -f "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY.lock"
    setsid weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --no-config \
        --idle-time=0 --width=1280 --height=1024 --log="$dir/weston.log" \
        </dev/null >"$dir/weston.out" 2>&1 &
    WESTON_PID=$!
    printf 'WESTON_PID=%s\n' "$WESTON_PID" >"$dir/session.env"
    # A minute: a backstop that only a compositor that cannot start reaches.
    for _ in $(seq 600); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return 0
        kill -0 "$WESTON_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "Weston (PID $WESTON_PID) made no socket within a minute:" >&2
    cat "$dir/weston.out" "$dir/weston.log" >&2
    return 1
}

# Records the window manager's PID (none: empty) in session.env, in place of the one before.
record_wm() {
    sed -i '/^WM_PID=/d' "$1/session.env"
    printf 'WM_PID=%s\n' "$WM_PID" >>"$1/session.env"
}

# The window manager, in a home of its own: only the project's configuration counts. Records its
# PID in session.env.
start_openbox() {
    local dir=$1
    mkdir -p "$dir/wm-home"
    HOME=$dir/wm-home XDG_CONFIG_HOME=$dir/wm-home XDG_DATA_HOME=$dir/wm-home \
        setsid openbox --sm-disable --config-file "$here/openbox-rc.xml" \
        </dev/null >"$dir/openbox.log" 2>&1 &
    WM_PID=$!
    record_wm "$dir"
    # It manages the screen once it has named itself on the root window (a minute: a backstop
    # that only a manager that cannot start reaches, however busy the machine).
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/openbox.log" >&2
    return 1
}

# session.sh wm <dir> start|stop: the window manager of a running X session, started unless it
# runs, or stopped.
wm_session() {
    local dir=$1 action=$2 env=$1/session.env
    [ -f "$env" ] || { echo "$env is missing: the session was not started" >&2; exit 1; }
    local KIND= DISPLAY= WM_PID=
    # shellcheck disable=SC1090
    . "$env"
    [ "$KIND" = x11 ] || { echo "$dir is no X session" >&2; exit 1; }
    export DISPLAY
    case "$action" in
        start)
            is_ours "$WM_PID" openbox && return 0
            start_openbox "$dir" || exit 1
            ;;
        stop)
            end_process "$WM_PID" openbox
            WM_PID=
            record_wm "$dir"
            ;;
    esac
}

# The session bus, the AT-SPI bus launcher and its registry; appends their PIDs to session.env.
start_buses() {
    local dir=$1 env=$1/session.env
    rm -f "$dir/bus" "$dir/bus-address"
    setsid dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" \
        --print-address=3 3>"$dir/bus-address" </dev/null >"$dir/dbus.log" 2>&1 &
    DBUS_PID=$!
    printf 'DBUS_PID=%s\n' "$DBUS_PID" >>"$env"
    wait_for_file "$dir/bus-address" "$DBUS_PID" "$dir/dbus.log" || return 1
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus-address")

    setsid /usr/libexec/at-spi-bus-launcher --launch-immediately \
        </dev/null >"$dir/at-spi.log" 2>&1 &
    ATSPI_PID=$!
    printf 'ATSPI_PID=%s\n' "$ATSPI_PID" >>"$env"
    local a11y_address=
    for _ in $(seq 600); do  # a minute, as every start here
        a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus \
            /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') && break
        sleep 0.1
    done
    [ -n "$a11y_address" ] || { cat "$dir/at-spi.log" >&2; return 1; }

    # The registry would be started by the first program that asks; started here, its PID is
    # known and the first test does not pay for it.
    dbus-send --bus="$a11y_address" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.StartServiceByName \
        string:org.a11y.atspi.Registry uint32:0 >/dev/null
    REGISTRY_PID=$(dbus-send --bus="$a11y_address" --print-reply=literal \
        --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry |
        awk '{ print $2 }')
}

start_session() {
    local dir=$1 kind=$2 dpi=${3:-96} wm=${4:-}
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    stop_session "$dir"  # a run that was interrupted may have left its session behind
    XVFB_PID= WESTON_PID= DBUS_PID= ATSPI_PID= REGISTRY_PID= WM_PID=
    case "$kind" in
        x11) start_x11 "$dir" "$dpi" || { stop_session "$dir"; exit 1; } ;;
        wayland) start_wayland "$dir" || { stop_session "$dir"; exit 1; } ;;
    esac
    start_buses "$dir" || { stop_session "$dir"; exit 1; }
    if [ "$wm" = openbox ]; then
        start_openbox "$dir" || { stop_session "$dir"; exit 1; }
    fi

    {
        echo "KIND=$kind"
        echo "XVFB_PID=$XVFB_PID"
        echo "WESTON_PID=$WESTON_PID"
        echo "DBUS_PID=$DBUS_PID"
        echo "ATSPI_PID=$ATSPI_PID"
        echo "REGISTRY_PID=$REGISTRY_PID"
        echo "WM_PID=$WM_PID"
        if [ "$kind" = x11 ]; then
            echo "DISPLAY=$DISPLAY"
        else
            echo "WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
        fi
        echo "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
        echo "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"
        echo "DPI=$dpi"
    } >"$dir/session.env"
    local shown
    if [ "$kind" = x11 ]; then
        shown="display $DISPLAY (Xvfb $XVFB_PID) at Xft.dpi $dpi"
    else
        shown="Wayland socket $WAYLAND_DISPLAY (Weston $WESTON_PID)"
    fi
    echo "$shown, session bus $DBUS_PID, AT-SPI bus $ATSPI_PID, registry $REGISTRY_PID${WM_PID:+, openbox $WM_PID}"
}

case "${1:-}" in
    start)
        case "${3:-}" in
            x11) [ $# -eq 4 ] || { [ $# -eq 5 ] && [ "$5" = openbox ]; } || usage ;;
            wayland) [ $# -eq 3 ] || usage ;;
            *) usage ;;
        esac
        start_session "$2" "$3" "${4:-96}" "${5:-}"
        ;;
    wm)
        [ $# -eq 3 ] || usage
        case "$3" in start | stop) wm_session "$2" "$3" ;; *) usage ;; esac
        ;;
    stop) [ $# -eq 2 ] || usage; stop_session "$2" ;;
    *) usage ;;
esac
