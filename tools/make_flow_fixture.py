#!/usr/bin/env python3
# Writes the pictures and silent sounds of the title, level and settings fixture
# under tests/fixtures/flow/assets. Needs make_fixture_assets.py beside it.
"""Re-run after changing the lists below; the output is byte-for-byte stable."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixture_assets import write_solid_assets  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "tests", "fixtures", "flow", "assets")

# folder/name -> RGBA colour of a 4 x 4 picture
TEXTURES = {
    "UI/title": (40, 30, 60, 255),
    "UI/button": (200, 200, 200, 255),
    "UI/sound_on": (60, 200, 60, 255),
    "UI/sound_off": (200, 60, 60, 255),
    "UI/panel": (90, 90, 120, 255),
    "UI/curtain": (0, 0, 0, 255),
    "UI/loading": (10, 10, 10, 230),
    "UI/network_error": (160, 20, 20, 255),
    "UI/bar": (30, 30, 30, 200),
    "mate1/wall": (200, 190, 170, 255),
    "mate1/door": (110, 70, 30, 255),
    "mate1/door_open": (40, 30, 20, 255),
    "mate1/key": (220, 200, 60, 255),
}

# Sound effects and music: name -> length in milliseconds of silence
SOUNDS = {
    "click": 40,     # 0: sound switched back on
    "pickup": 60,    # 1
    "back": 40,      # 2: back buttons
    "knock": 40,     # 3: the door button's own effect
    "tick": 20,      # every index the fixture does not tell apart
    "door": 120,     # 5: doors, lock successes
    "cheer": 120,    # 11
    "key": 30,       # 12
    "settings": 40,  # 22: the settings button
    "unlock": 80,    # 27
    "music": 200,
}


def main():
    write_solid_assets(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT, TEXTURES, SOUNDS)


if __name__ == "__main__":
    main()
