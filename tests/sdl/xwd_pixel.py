#!/usr/bin/env python3
# Reads an X window dump (xwd -root) and prints the colour of pixels, or writes
# the dump as a PNG. Needs only Python's standard library.
"""usage: xwd_pixel.py DUMP X Y [X Y ...]   prints "R G B" per point
       xwd_pixel.py DUMP --png FILE        converts the dump"""

import struct
import sys
import zlib


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size = fields[0]
    width, height = fields[4], fields[5]
    byte_order = fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"xwd_pixel: only 32-bit dumps are read (this one has {bits_per_pixel})")
    offset = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    shifts = (shift(red_mask), shift(green_mask), shift(blue_mask))

    def pixel(x, y):
        start = offset + y * bytes_per_line + x * 4
        (value,) = struct.unpack(order + "I", data[start:start + 4])
        return tuple((value >> s) & 0xFF for s in shifts)

    return width, height, pixel


def write_png(path, width, height, pixel):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    width, height, pixel = read_xwd(argv[1])
    if argv[2] == "--png":
        write_png(argv[3], width, height, pixel)
        return
    coords = list(map(int, argv[2:]))
    for x, y in zip(coords[0::2], coords[1::2]):
        if not (0 <= x < width and 0 <= y < height):
            sys.exit(f"xwd_pixel: ({x}, {y}) is outside the {width}x{height} dump")
        print(*pixel(x, y))


if __name__ == "__main__":
    main(sys.argv)
