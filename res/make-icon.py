#!/usr/bin/env python3
# make-icon.py: draws the program's icon (a sheet with a ruled heading, a separator and two
# columns of rows) and writes app.ico with 32-bit images of 256 (PNG), 48, 32, 24 and 16 pixels,
# or the same five images as PNG files in a freedesktop icon theme's layout, or the page's icons.
# Standard library only:  python3 res/make-icon.py [output.ico]
#                         python3 res/make-icon.py --hicolor <dir> <name>
#                             writes <dir>/<size>x<size>/apps/<name>.png for each size
#                         python3 res/make-icon.py --web <dir>
#                             writes <dir>/<size>.png for each of WEB_SIZES and
#                             <dir>/maskable-512.png, the sheet on a square a launcher may cut
import struct
import sys
import zlib
from pathlib import Path

SIZES = (256, 48, 32, 24, 16)
# A page installed as an app: 512 and 192 pixels are what phones' launchers and app stores take.
WEB_SIZES = (512, 256, 192, 48, 32, 24, 16)
MASKABLE_SIZE = 512

FRAME = (0x3C, 0x4A, 0x5A)
PAPER = (0xFF, 0xFF, 0xFF)
HEADING = (0x2F, 0x6F, 0xB5)
TICK = (0xFF, 0xFF, 0xFF)
LABEL = (0x7F, 0x8C, 0x99)
RESULT = (0x4A, 0x90, 0xD9)
DIVIDER = (0xC9, 0xD3, 0xDD)
BACKGROUND = (0x58, 0x79, 0x9B)  # the page's own colour, behind the maskable icon's sheet

# Rows as the table shows them: template and result lengths out of 15 and 20 characters.
ROWS = ((2, 5), (4, 10), (6, 15), (9, 17))


def overlap(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied RGBA

    def blend(self, x, y, color, coverage):
        if coverage <= 0.0:
            return
        p = self.pixels[y * self.size + x]
        keep = 1.0 - coverage
        for i in range(3):
            p[i] = color[i] / 255.0 * coverage + p[i] * keep
        p[3] = coverage + p[3] * keep

    def shape(self, box, coverage, color):
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0)), min(self.size, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.size, int(x1) + 1)):
                self.blend(x, y, color, coverage(x, y))

    def rect(self, x0, y0, x1, y1, color):
        self.shape((x0, y0, x1, y1),
                   lambda x, y: overlap(x, x + 1, x0, x1) * overlap(y, y + 1, y0, y1), color)

    def rounded(self, x0, y0, x1, y1, r, color, clip_bottom=None):
        bottom = y1 if clip_bottom is None else clip_bottom

        def inside(px, py):
            if not (x0 <= px <= x1 and y0 <= py <= y1 and py <= bottom):
                return False
            cx = x0 + r if px < x0 + r else x1 - r if px > x1 - r else px
            cy = y0 + r if py < y0 + r else y1 - r if py > y1 - r else py
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r

        def coverage(x, y):
            near_corner = (x < x0 + r or x + 1 > x1 - r) and (y < y0 + r or y + 1 > y1 - r)
            if not near_corner:
                return overlap(x, x + 1, x0, x1) * overlap(y, y + 1, y0, min(y1, bottom))
            n = 8
            hits = sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n)
                       for i in range(n) for j in range(n))
            return hits / (n * n)

        self.shape((x0, y0, x1, bottom), coverage, color)

    def rgba(self):
        out = []
        for p in self.pixels:
            a = p[3]
            if a <= 0.0:
                out.append((0, 0, 0, 0))
                continue
            out.append(tuple(min(255, round(p[i] / a * 255)) for i in range(3)) + (round(a * 255),))
        return out


def draw(size):
    s = size
    c = Canvas(s)
    unit = s / 32.0  # drawn on a 32-unit grid, snapped to whole pixels
    snap = lambda v: float(round(v * unit))
    line = max(1.0, snap(1))

    left, right, top, bottom = snap(2), s - snap(2), snap(1.5), s - snap(1.5)
    radius = max(1.0, 2.5 * unit)
    c.rounded(left, top, right, bottom, radius, FRAME)
    il, it, ir, ib = left + line, top + line, right - line, bottom - line
    inner_radius = max(0.5, radius - line)
    c.rounded(il, it, ir, ib, inner_radius, PAPER)

    heading_bottom = it + max(2.0, snap(7))
    c.rounded(il, it, ir, ib, inner_radius, HEADING, clip_bottom=heading_bottom)

    pad = max(1.0, snap(2))
    column = float(round(il + pad + (ir - il - 2 * pad) * 15 / 35))
    gap = max(1.0, snap(1))
    if s >= 32:  # the ruler: a tick per digit, every fifth a long one (every other at 32 px)
        tick = max(1.0, snap(0.75))
        step = (ir - pad - column - gap) / 10
        for k in range(2 if s < 48 else 1, 11, 2 if s < 48 else 1):
            x = float(round(column + gap + k * step - tick))
            height = float(round((heading_bottom - it) * (0.6 if k % 5 == 0 else 0.35)))
            c.rect(x, heading_bottom - height, x + tick, heading_bottom, TICK)

    separator = heading_bottom + max(1.0, snap(2))
    if s >= 32:  # dashes
        dash = max(2.0, snap(2))
        x = il + pad
        while x < ir - pad:
            c.rect(x, separator, min(x + dash, ir - pad), separator + line, FRAME)
            x += dash + gap
    else:
        c.rect(il + pad, separator, ir - pad, separator + line, FRAME)

    rows = ROWS if s >= 32 else ROWS[1:] if s >= 24 else ROWS[1:3]
    first = separator + line + max(1.0, snap(2.5))
    pitch = (ib - pad - first) / len(rows)
    bar = max(1.0, float(round(pitch * 0.45)))
    if s >= 32:
        c.rect(column - line, separator + line, column, ib, DIVIDER)
    label_width = column - line - (il + pad) - gap
    result_width = ir - pad - (column + gap)
    for i, (label, result) in enumerate(rows):
        y = float(round(first + i * pitch + (pitch - bar) / 2))
        x = il + pad
        c.rect(x, y, x + max(1.0, float(round(label_width * label / 9))), y + bar, LABEL)
        x = column + gap
        c.rect(x, y, x + max(1.0, float(round(result_width * result / 20))), y + bar, RESULT)
    return c.rgba()


def draw_maskable(size):
    """The sheet on a square of the page's colour, the sheet inside the middle circle of 80 % of
    the size that every launcher's mask keeps (a circle, a rounded square, a teardrop)."""
    inner = round(size * 0.56)  # its corners 0.56 * 0.71 = 0.396 of the size from the middle
    at = (size - inner) // 2
    sheet = draw(inner)
    out = [BACKGROUND + (255,)] * (size * size)
    for y in range(inner):
        for x in range(inner):
            r, g, b, a = sheet[y * inner + x]
            if a == 0:
                continue
            k = a / 255.0
            out[(y + at) * size + x + at] = tuple(
                round(c * k + d * (1.0 - k)) for c, d in zip((r, g, b), BACKGROUND)) + (255,)
    return out


def png(size, pixels):
    rows = b"".join(b"\0" + bytes(v for p in pixels[y * size:(y + 1) * size] for v in p)
                    for y in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def dib(size, pixels):
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for y in reversed(range(size))
                      for p in pixels[y * size:(y + 1) * size])
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if pixels[y * size + x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return info + colour + bytes(mask)


def write_hicolor(folder, name):
    for s in SIZES:
        target = Path(folder) / ("%dx%d" % (s, s)) / "apps" / (name + ".png")
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(png(s, draw(s)))


def write_web(folder):
    Path(folder).mkdir(parents=True, exist_ok=True)
    for s in WEB_SIZES:
        (Path(folder) / ("%d.png" % s)).write_bytes(png(s, draw(s)))
    (Path(folder) / ("maskable-%d.png" % MASKABLE_SIZE)).write_bytes(
        png(MASKABLE_SIZE, draw_maskable(MASKABLE_SIZE)))


def main():
    if sys.argv[1:2] == ["--web"]:
        if len(sys.argv) != 3:
            sys.exit("usage: make-icon.py --web <dir>")
        write_web(sys.argv[2])
        return
    if sys.argv[1:2] == ["--hicolor"]:
        if len(sys.argv) != 4:
            sys.exit("usage: make-icon.py --hicolor <dir> <name>")
        write_hicolor(sys.argv[2], sys.argv[3])
        return
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("app.ico")
    images = [png(s, draw(s)) if s >= 256 else dib(s, draw(s)) for s in SIZES]
    offset = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    for s, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    target.write_bytes(out + b"".join(images))


if __name__ == "__main__":
    main()
