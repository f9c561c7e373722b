#!/usr/bin/env python3
# Writes the fixture level's tiny textures (PNG) and silent sounds (WAV) under
# tests/fixtures/level/assets. Needs only Python's standard library (zlib).
"""Re-run after changing the lists below; the output is byte-for-byte stable."""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "tests", "fixtures", "level", "assets")

# folder/name -> RGBA colour of a 4 x 4 picture
TEXTURES = {
    "mate1/wall": (200, 190, 170, 255),
    "mate1/drawer_closed": (120, 80, 40, 255),
    "mate1/drawer_open": (150, 100, 50, 255),
    "mate1/note": (250, 250, 230, 255),
    "mate1/lamp_off": (60, 60, 60, 255),
    "mate1/lamp_on": (255, 230, 120, 255),
    "mate1/breaker": (90, 90, 110, 255),
    "mate1/bell": (210, 170, 40, 255),
    "mate1/ring": (255, 255, 0, 255),
    # Only under UI/: the restore has to fall back to the second folder for it.
    "UI/poster": (180, 40, 60, 255),
    "UI/bar": (30, 30, 30, 200),
}

# Sound effects: name -> length in milliseconds of silence
SOUNDS = {
    "click": 40,
    "pickup": 60,
    "back": 40,
    "success": 120,
    "music": 200,
}


def png_bytes(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgba) * width  # filter type 0, then the pixels
    raw = row * height
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def wav_bytes(milliseconds, rate=8000):
    samples = rate * milliseconds // 1000
    data = b"\x00\x00" * samples  # 16-bit mono silence
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt +
            b"data" + struct.pack("<I", len(data)) + data)


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


def write_solid_assets(out, textures, sounds):
    """Writes 4 x 4 one-colour textures and silent sounds under an asset folder."""
    for name, colour in textures.items():
        write(os.path.join(out, "textures", name + ".png"), png_bytes(4, 4, colour))
    for name, ms in sounds.items():
        write(os.path.join(out, "sounds", name + ".wav"), wav_bytes(ms))
    print(f"wrote {len(textures)} textures and {len(sounds)} sounds under {os.path.normpath(out)}")


def main():
    write_solid_assets(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT, TEXTURES, SOUNDS)


if __name__ == "__main__":
    main()
