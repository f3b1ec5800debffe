#!/usr/bin/env bash
# session.sh: a private X display and accessibility bus for the Linux GUI tests, started and
# stopped by the tests' fixtures; everything is stopped by the PIDs recorded at start.
#   session.sh start <session-dir> <dpi> [openbox]
#                                          Xvfb on a free display with Xft.dpi set, a session
#                                          D-Bus, the AT-SPI bus launcher and registry, and with
#                                          "openbox" that window manager (tests/linux/openbox-rc.xml,
#                                          the fonts of FONTCONFIG_FILE); writes
#                                          <session-dir>/session.env
#   session.sh stop <session-dir>          ends what start started
# No desktop, and no window manager unless asked: the programs under test are reached over
# AT-SPI and X alone.
set -euo pipefail

usage() {
    echo "usage: $0 start <session-dir> <dpi> [openbox] | stop <session-dir>" >&2
    exit 2
}

# True when PID $1 is alive and runs the program named $2 (a PID from an old file may have been
# reused by something else; a zombie has no command line).
is_ours() {
    [ -n "$1" ] && [ -r "/proc/$1/cmdline" ] && tr '\0' ' ' <"/proc/$1/cmdline" | grep -q -- "$2"
}

# Ends PID $1 if it still runs program $2: TERM, up to 5 s, then KILL.
end_process() {
    is_ours "$1" "$2" || return 0
    kill "$1" 2>/dev/null || true
    for _ in $(seq 50); do is_ours "$1" "$2" || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
}

stop_session() {
    local env=$1/session.env
    [ -f "$env" ] || return 0
    local XVFB_PID= DBUS_PID= ATSPI_PID= REGISTRY_PID= WM_PID=
    # shellcheck disable=SC1090
    . "$env"
    end_process "$WM_PID" openbox
    # The registry and the bus launcher's own bus end with the buses they serve; the PIDs make
    # sure of it.
    end_process "$ATSPI_PID" at-spi-bus-launcher
    end_process "$DBUS_PID" dbus-daemon
    end_process "$REGISTRY_PID" at-spi2-registryd
    end_process "$XVFB_PID" Xvfb
    rm -f "$env"
}

# Waits up to 10 s for file $1 to be non-empty while PID $2 lives; log $3 tells why not.
wait_for_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$1" ] && return 0
    echo "no $1 from PID $2 within 10 s:" >&2
    cat "$3" >&2
    return 1
}

start_session() {
    local dir=$1 dpi=$2 wm=${3:-}
    [ -z "$wm" ] || [ "$wm" = openbox ] || usage
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    stop_session "$dir"  # a run that was interrupted may have left its session behind
    local env=$dir/session.env

    # Xvfb picks a free display number and writes it once it accepts connections. It runs in a
    # session of its own with no tie to this script's output, so CTest does not wait for it.
    # -noreset: the dpi resource set below must outlive the connection that sets it.
    rm -f "$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    local xvfb_pid=$!
    printf 'XVFB_PID=%s\n' "$xvfb_pid" >"$env"  # recorded at once, so a failure still stops it
    wait_for_file "$dir/display" "$xvfb_pid" "$dir/xvfb.log" || { stop_session "$dir"; exit 1; }
    export DISPLAY=:$(head -n1 "$dir/display")
    # Qt reads the resolution from the Xft.dpi resource, as on a desktop.
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"

    # The AT-SPI bus launcher keeps its bus's socket under the runtime directory.
    export XDG_RUNTIME_DIR=$dir/runtime
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"

    rm -f "$dir/bus" "$dir/bus-address"
    setsid dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" \
        --print-address=3 3>"$dir/bus-address" </dev/null >"$dir/dbus.log" 2>&1 &
    local dbus_pid=$!
    printf 'DBUS_PID=%s\n' "$dbus_pid" >>"$env"
    wait_for_file "$dir/bus-address" "$dbus_pid" "$dir/dbus.log" || { stop_session "$dir"; exit 1; }
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus-address")

    setsid /usr/libexec/at-spi-bus-launcher --launch-immediately \
        </dev/null >"$dir/at-spi.log" 2>&1 &
    local atspi_pid=$!
    printf 'ATSPI_PID=%s\n' "$atspi_pid" >>"$env"
    local a11y_address=
    for _ in $(seq 100); do
        a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus \
            /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') && break
        sleep 0.1
    done
    [ -n "$a11y_address" ] || { cat "$dir/at-spi.log" >&2; stop_session "$dir"; exit 1; }

    # The registry would be started by the first program that asks; started here, its PID is
    # known and the first test does not pay for it.
    dbus-send --bus="$a11y_address" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.StartServiceByName \
        string:org.a11y.atspi.Registry uint32:0 >/dev/null
    local registry_pid
    registry_pid=$(dbus-send --bus="$a11y_address" --print-reply=literal \
        --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry |
        awk '{ print $2 }')

    # The window manager, in a home of its own: only the project's configuration counts.
    local wm_pid=
    if [ "$wm" = openbox ]; then
        mkdir -p "$dir/wm-home"
        HOME=$dir/wm-home XDG_CONFIG_HOME=$dir/wm-home XDG_DATA_HOME=$dir/wm-home \
            setsid openbox --sm-disable --config-file "$(dirname "$0")/openbox-rc.xml" \
            </dev/null >"$dir/openbox.log" 2>&1 &
        wm_pid=$!
        printf 'WM_PID=%s\n' "$wm_pid" >>"$env"
        # It manages the screen once it has named itself on the root window.
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
            { cat "$dir/openbox.log" >&2; stop_session "$dir"; exit 1; }
    fi

    cat >"$env" <<ENV
XVFB_PID=$xvfb_pid
WM_PID=$wm_pid
DBUS_PID=$dbus_pid
ATSPI_PID=$atspi_pid
REGISTRY_PID=$registry_pid
DISPLAY=$DISPLAY
DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR
DPI=$dpi
ENV
    echo "display $DISPLAY (Xvfb $xvfb_pid) at Xft.dpi $dpi, session bus $dbus_pid," \
        "AT-SPI bus $atspi_pid, registry $registry_pid${wm_pid:+, openbox $wm_pid}"
}

case "${1:-}" in
    start) [ $# -eq 3 ] || [ $# -eq 4 ] || usage; start_session "$2" "$3" "${4:-}" ;;
    stop) [ $# -eq 2 ] || usage; stop_session "$2" ;;
    *) usage ;;
esac
