#!/usr/bin/python3
# The page's font: the shipped DejaVuSans.ttf cut down to the characters the
# game can show, which the page downloads before its first frame (760 KB in
# full). The characters are those of every text in the game's files (each
# string in assets/**/*.json: the scenes, the texts, a second language's
# texts when it comes) and the printable ASCII the game makes itself (counts,
# times, codes). A character outside the subset would be drawn in the
# browser's own font, so the list errs on the generous side. Same bytes
# every run. Needs Debian's python3-fonttools.
#   /usr/bin/python3 src/platform/web/subset_font.py FONT ASSET_DIR OUT
import json
import os
import sys

from fontTools import subset


def texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)


def characters(asset_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {"\u2026"}  # the ellipsis of a cut line
    for folder, _, names in os.walk(asset_dir):
        for name in sorted(names):
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    for text in texts(json.load(f)):
                        chars.update(text)
    return sorted(c for c in chars if c.isprintable() or c == " ")


def main():
    font, asset_dir, out = sys.argv[1:4]
    options = subset.Options()
    options.layout_features = ["*"]  # kerning and ligatures as in the full font
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    loaded = subset.load_font(font, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(c) for c in characters(asset_dir)])
    cutter.subset(loaded)
    subset.save_font(loaded, out, options)


if __name__ == "__main__":
    main()
