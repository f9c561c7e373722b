#!/usr/bin/env python3
# Builds the game's font for Chinese, Japanese and Korean text: Debian's Noto Sans
# CJK SC cut down to the characters the language tables use. Needs Debian's
# fonts-noto-cjk and python3-fonttools (run it with /usr/bin/python3).
"""Usage: tools/make_cjk_font.py [--check] [ASSETS]

Reads every language table ASSETS/lang/*.json (default: the repository's assets;
its "texts" and its "page" words) and writes ASSETS/fonts/NotoSansSC-Subset.otf with the glyphs of each CJK
character the tables use (the window draws every other character with DejaVu
Sans). The output is the same, byte for byte, on every run for the same tables;
--check only says whether the shipped file is that output (exit 1 when not)."""

import io
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FACE = "Noto Sans CJK SC"
OUT_NAME = "NotoSansSC-Subset.otf"


def is_cjk(c):
    """The characters the window takes from this font: the text code's own
    ranges (src/engine/text.cpp) of scripts written without spaces."""
    o = ord(c)
    return (0x2E80 <= o <= 0x9FFF or 0xAC00 <= o <= 0xD7AF or 0xF900 <= o <= 0xFAFF
            or 0xFF00 <= o <= 0xFFEF or 0x20000 <= o <= 0x2FFFF)


def characters(assets):
    """Every CJK character of every table, sorted."""
    folder = os.path.join(assets, "lang")
    found = set()
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            table = json.load(f)
        # The scenes' texts, the language's own name (the settings' language
        # button shows it), and the page's own words (the browser build's
        # loading and tab cards, which it draws with this font too).
        words = [table.get("language", "")] + list(table.get("texts", {}).values())
        for text in words + list(table.get("page", {}).values()):
            found.update(c for c in text if is_cjk(c))
    return sorted(found)


def build(chars):
    collection = TTCollection(SOURCE)
    font = next(f for f in collection.fonts if f["name"].getDebugName(4) == FACE)
    options = subset.Options()
    options.name_IDs = ["*"]  # the licence and the font's names stay with it
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.layout_features = ["kern", "vert", "locl"]
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in chars])
    sub.subset(font)
    # The source's own date stays: a new date at each save would make every
    # build a different file.
    font.recalcTimestamp = False
    out = io.BytesIO()
    font.save(out, reorderTables=True)
    return out.getvalue()


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    assets = rest[0] if rest else os.path.normpath(os.path.join(HERE, "..", "assets"))
    chars = characters(assets)
    target = os.path.join(assets, "fonts", OUT_NAME)
    if not chars:
        if check:
            return 1 if os.path.exists(target) else 0
        print("no CJK character in %s/lang: no font to make" % assets)
        return 0
    data = build(chars)
    if check:
        with open(target, "rb") as f:
            same = f.read() == data
        if not same:
            print("%s is not the font the tables need: run tools/make_cjk_font.py" % target)
        return 0 if same else 1
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(data)
    print("%s: %d characters, %d bytes" % (target, len(chars), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
