#!/usr/bin/env python3
# Writes the pictures and silent sounds of the inventory fixture level under
# tests/fixtures/items/assets. Needs make_fixture_assets.py beside it.
"""Re-run after changing the lists below; the output is byte-for-byte stable."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixture_assets import write_solid_assets  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "tests", "fixtures", "items", "assets")

# folder/name -> RGBA colour of a 4 x 4 picture
TEXTURES = {
    "mate1/wall": (200, 190, 170, 255),
    "mate1/key": (220, 200, 60, 255),
    "mate1/lens_a": (120, 160, 220, 255),
    "mate1/lens_b": (100, 140, 200, 255),
    "mate1/lens_c": (80, 120, 180, 255),
    "mate1/fuse": (200, 60, 60, 255),
    "mate1/coin": (230, 190, 40, 255),
    "mate1/gem_dull": (90, 60, 120, 255),
    "mate1/gem_bright": (200, 120, 255, 255),
    "mate1/door": (110, 70, 30, 255),
    "mate1/door_open": (40, 30, 20, 255),
    "mate1/window": (170, 210, 240, 255),
    "mate1/view": (60, 140, 60, 255),
    "mate1/box": (100, 100, 100, 255),
    "mate1/box_open": (140, 140, 140, 255),
    "mate1/slot": (50, 50, 50, 255),
    "mate1/light": (255, 250, 200, 255),
    "mate1/machine": (160, 40, 40, 255),
    "mate1/candy": (255, 120, 180, 255),
    "mate1/pedestal": (180, 180, 170, 255),
    "mate1/glow": (255, 255, 255, 255),
    "mate1/trinket": (150, 130, 110, 255),
    "mate1/polish": (210, 210, 230, 255),
    # assembly pieces
    "mate1/handle": (130, 90, 50, 255),
    "mate1/blade": (190, 190, 200, 255),
    "mate1/knife": (170, 170, 180, 255),
    "mate1/battery": (40, 160, 40, 255),
    # frame, close-up controls and the bar live under UI/
    # same name as mate1/blade, another picture: matched by name, not by identity
    "UI/blade": (190, 190, 200, 255),
    "UI/bar": (30, 30, 30, 200),
    "UI/frame": (255, 220, 0, 255),
    "UI/close": (200, 0, 0, 255),
    "UI/turn": (0, 120, 200, 255),
}

SOUNDS = {
    "click": 40,
    "pickup": 60,
    "back": 40,
    "success": 120,
}


def main():
    write_solid_assets(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT, TEXTURES, SOUNDS)


if __name__ == "__main__":
    main()
