#!/usr/bin/env bash
# screenshot.sh: draws docs/screenshot.png, the window after two presses of Button1, under Wine
# in an Xvfb and a Wine prefix of its own (the GUI tests' session script), stopped afterwards.
#   scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}

[ -f build/win64/CMakeCache.txt ] || cmake --preset win64 >/dev/null
cmake --build --preset win64 -j2 --target FormatProbe GuiPose >/dev/null

session=build/win64/tests/gui/session-screenshot
trap 'bash tests/gui/gui-session.sh stop "$session"' EXIT
bash tests/gui/gui-session.sh start "$session" "$session/prefix" 96 >/dev/null

# GuiPose starts the program, presses the button twice, sizes the window to show every line,
# prints the window's place, size and handle, and leaves it running.
rect=$(FP_GUI_SESSION=$session bash tests/gui/wine-run.sh build/win64/tests/gui/GuiPose.exe \
    pose "$PWD/build/win64/src/FormatProbe.exe" | tr -d '\r')
read -r left top width height _ <<<"$rect"
for value in "$left" "$top" "$width" "$height"; do
    [[ "$value" =~ ^-?[0-9]+$ ]] || { echo "GuiPose gave no window rectangle: $rect" >&2; exit 1; }
done
sleep 1  # let the window finish painting

mkdir -p "$(dirname "$out")"
DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session/session.env") \
    import -window root -crop "${width}x${height}+${left}+${top}" +repage -strip \
    -define png:exclude-chunks=date,time "$out"
echo "$out: ${width}x${height}"
