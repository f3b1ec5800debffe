# icons.py: the pixels of an .ico file's images and of PNG files, as the Linux tests compare
# them with the window's icon and the installed icon theme files. Standard library only.
import struct
import zlib
from pathlib import Path


def png_pixels(data):
    """An 8-bit RGBA PNG (as make-icon.py writes): (width, height, top-down ARGB values)."""
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            if (depth, colour) != (8, 6):
                raise ValueError("not an 8-bit RGBA PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, out = zlib.decompress(idat), width * 4, []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += [row[i + 3] << 24 | row[i] << 16 | row[i + 1] << 8 | row[i + 2]
                for i in range(0, stride, 4)]
        previous = row
    return width, height, out


def ico_images(path):
    """Every image of an .ico file (32-bit bitmaps or PNG) as top-down ARGB values by size."""
    data = Path(path).read_bytes()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = {}
    for n in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * n)
        w, h = w or 256, h or 256
        image = data[offset:offset + size]
        if image.startswith(b"\x89PNG"):
            images[(w, h)] = png_pixels(image)[2]
        else:
            if bpp != 32:
                raise ValueError("%s: image %dx%d is not 32-bit" % (path, w, h))
            bottom_up = struct.unpack_from("<%dI" % (w * h), image, 40)
            images[(w, h)] = [v for r in reversed(range(h)) for v in bottom_up[r * w:(r + 1) * w]]
    return images
