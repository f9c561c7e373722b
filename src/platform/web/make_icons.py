#!/usr/bin/python3
# The app's icons for a phone's home screen, drawn with the level's own art: the
# café front of the title picture under the night sky, with a cup of coffee in
# its door. Full-bleed squares whose picture keeps to the middle 70 %, so a
# launcher's round or squircle mask never cuts into it (they serve as the
# maskable icon too). Same bytes on every run.
#   /usr/bin/python3 src/platform/web/make_icons.py [OUT_DIR]
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
import make_level_assets as art  # noqa: E402
from PIL import Image  # noqa: E402

SIZES = (192, 512)
# The manifest's theme and background colours are the sky's.
THEME = "#%02x%02x%02x" % art.NIGHT[:3]


def icon(size=512):
    img, d = art.canvas(512, 512, art.NIGHT)
    for i in range(24):
        rnd = random.Random(100 + i)
        x, y = rnd.randrange(90, 422), rnd.randrange(80, 200)
        d.ellipse((x - 4, y - 4, x + 4, y + 4), fill=art.CREAM)
    # The title's café, its ground and glowing windows, at twice their size there.
    d.rectangle((0, 392, 512, 512), fill=(40, 30, 36, 255))
    d.rectangle((106, 212, 406, 392), fill=(118, 74, 64, 255), outline=art.INK, width=10)
    d.rectangle((206, 272, 306, 392), fill=art.GLOW, outline=art.INK, width=8)
    d.rectangle((132, 244, 192, 324), fill=art.GLOW, outline=art.INK, width=8)
    d.rectangle((320, 244, 380, 324), fill=art.GLOW, outline=art.INK, width=8)
    cup = art.standing_cup(coffee=True).resize((100, 80), Image.LANCZOS)
    img.alpha_composite(cup, (206, 300))
    return img if size == 512 else img.resize((size, size), Image.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, "icon-%d.png" % size), "wb") as f:
            f.write(art.png_bytes(icon(size)))
    print("wrote %d icons under %s (theme %s)" % (len(SIZES), os.path.normpath(out), THEME))


if __name__ == "__main__":
    main()
