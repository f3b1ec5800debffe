#!/usr/bin/env bash
# screenshot-linux.sh: draws docs/screenshot-linux.png, the native Linux window after two presses
# of Button1, in an Xvfb of its own (the Linux GUI tests' session script), stopped afterwards.
# There is no window manager, hence no title bar: the picture is the window's client area.
#   scripts/screenshot-linux.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/session.sh
. scripts/lib/session.sh
out=${1:-docs/screenshot-linux.png}

[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build --preset linux -j2 --target formatprobe >/dev/null

session=build/linux/tests/linux/session-screenshot
pid=
stop() {
    end_process "$pid" formatprobe  # the program the driver left running
    bash tests/linux/session.sh stop "$session"
}
trap stop EXIT
bash tests/linux/session.sh start "$session" x11 96 >/dev/null

# The driver starts the program, presses the button twice, grows the window until every line
# shows, and prints the window's X id and the program's PID, leaving it running.
read -r window pid < <(PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/linux/pose.py \
    "$session" "$PWD/build/linux/src/formatprobe")
if ! [[ "$window" =~ ^[0-9]+$ && "$pid" =~ ^[0-9]+$ ]]; then
    echo "the driver gave no window" >&2
    exit 1
fi
sleep 0.5  # let the window finish painting

mkdir -p "$(dirname "$out")"
DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session/session.env") \
    import -window "$window" +repage -strip -define png:exclude-chunks=date,time "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
