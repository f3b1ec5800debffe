#!/usr/bin/env bash
# window-icon.sh: checks the icon that FormatProbe's window shows to the desktop. Wine answers no
# WM_GETICON from another process, so the icon is read where Wine hands it to the X server (the
# window's _NET_WM_ICON) and compared pixel by pixel with the program's own icon file.
#   FP_GUI_SESSION=<session-dir> window-icon.sh <GuiPose.exe> <FormatProbe.exe> <app.ico>
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: FP_GUI_SESSION=<session-dir> $0 <GuiPose.exe> <FormatProbe.exe> <app.ico>" >&2; exit 2; }
pose=$1 exe=$2 ico=$3
here=$(cd "$(dirname "$0")" && pwd)
# A session that does not run, or a route this test is left out of: skipped, saying why.
bash "$here/wine-run.sh" --ready || exit
DISPLAY=$(sed -n 's/^DISPLAY=//p' "$FP_GUI_SESSION/session.env")
export DISPLAY

# GuiPose starts the program, prints its window's place, size and handle, and leaves it open.
read -r left top width height window < <(bash "$here/wine-run.sh" "$pose" open "$exe" | tr -d '\r')
[[ "$window" =~ ^[0-9]+$ ]] || { echo "FAIL: GuiPose did not start the program" >&2; exit 1; }
trap 'bash "$here/wine-run.sh" "$pose" dismiss "$window" >/dev/null' EXIT

# The X window at the same place and of the same size, named by the window's caption.
geometry="${width}x${height}+${left}+${top}"
xid=$(xwininfo -root -tree | awk -v g=" $geometry " '/"Form1":/ && index($0, g) { print $1; exit }')
[ -n "$xid" ] || { echo "FAIL: no X window \"Form1\" at $geometry"; xwininfo -root -tree; exit 1; }

xprop -notype -id "$xid" 32c _NET_WM_ICON | python3 -c '
import struct, sys

def x_icons(text):
    """_NET_WM_ICON: width, height, then width*height ARGB values; repeated."""
    if "=" not in text:
        sys.exit("FAIL: the window has no _NET_WM_ICON: " + text.strip())
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    icons, i = {}, 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        icons[(w, h)] = values[i + 2:i + 2 + w * h]
        i += 2 + w * h
    return icons

def ico_images(path):
    """The 32-bit bitmap images of an .ico file as top-down ARGB values."""
    data = open(path, "rb").read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = {}
    for n in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * n)
        if data[offset:offset + 4] != b"\x28\x00\x00\x00" or bpp != 32:
            continue  # PNG-compressed (the 256-pixel image) or not 32-bit
        w, h = w or 256, h or 256
        pixels = struct.unpack_from("<%dI" % (w * h), data, offset + 40)
        images[(w, h)] = [v for row in reversed(range(h)) for v in pixels[row * w:(row + 1) * w]]
    return images

shown = x_icons(sys.stdin.read())
own = ico_images(sys.argv[1])
failures = 0
for size in sorted(shown):
    if size not in own:
        print("FAIL: the window shows a %dx%d icon, which app.ico does not hold" % size)
        failures += 1
        continue
    differing = sum(1 for a, b in zip(shown[size], own[size]) if a != b)
    if differing:
        print("FAIL: the window'"'"'s %dx%d icon differs from app.ico in %d pixels" % (size + (differing,)))
        failures += 1
    else:
        print("the window shows app.ico'"'"'s %dx%d image" % size)
for size in ((32, 32), (16, 16)):
    if size not in shown:
        print("FAIL: the window shows no %dx%d icon" % size)
        failures += 1
sys.exit(1 if failures else 0)
' "$ico"
