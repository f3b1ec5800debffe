# session.sh: the shell the scripts that start private displays share (sourced, never run):
# checking a recorded PID is still ours, stopping by PID, and an Xvfb on a free display number.
# Everything is stopped by the PIDs recorded at start, never by a program's name.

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

# Waits for file $1 to be non-empty while PID $2 lives (a minute: a backstop that only a program
# that cannot start reaches, however busy the machine); log $3 tells why not.
wait_for_file() {
    for _ in $(seq 600); do
        [ -s "$1" ] && return 0
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$1" ] && return 0
    echo "no $1 from PID $2 within a minute:" >&2
    cat "$3" >&2
    return 1
}

# Starts Xvfb on a free display number (1280x1024, 24 bits, no TCP) with the extra options
# given, its log in $1/xvfb.log; sets XVFB_PID and exports DISPLAY once it accepts connections.
# It runs in a session of its own with no tie to the caller's output, so a test driver that
# waits for the caller's output does not wait for it. Returns 1, saying why, if it does not start
# (XVFB_PID is set all the same, for the caller's stop step).
start_xvfb() {
    local dir=$1
    shift
    rm -f "$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" \
        3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for_file "$dir/display" "$XVFB_PID" "$dir/xvfb.log" || return 1
    export DISPLAY=:$(head -n1 "$dir/display")
}
