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
#
# With --cjk, the page's face for Chinese, Japanese and Korean: the shipped
# CJK subset is cut from the tables' scene texts only (tools/make_cjk_font.py),
# and the page also shows its own words (each table's "page" section), so the
# page's face is cut by the same rule from Debian's Noto Sans CJK SC with the
# CJK characters of every string of the assets; where that font is not
# installed, the shipped subset is copied instead (and the build says so).
#   /usr/bin/python3 src/platform/web/subset_font.py --cjk ASSET_DIR SHIPPED OUT
import io
import json
import os
import shutil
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


CJK_SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_FACE = "Noto Sans CJK SC"


def is_cjk(c):
    """The ranges the page takes from its CJK face (shell.html's unicodeRange)."""
    o = ord(c)
    return (0x2E80 <= o <= 0x9FFF or 0xAC00 <= o <= 0xD7AF or 0xF900 <= o <= 0xFAFF
            or 0xFF00 <= o <= 0xFFEF or 0x20000 <= o <= 0x2FFFF)


def cjk(asset_dir, shipped, out):
    if not os.path.exists(CJK_SOURCE):
        print(f"subset_font: no {CJK_SOURCE}; the page's CJK face is the shipped {shipped}")
        shutil.copyfile(shipped, out)
        return
    from fontTools.ttLib import TTCollection
    collection = TTCollection(CJK_SOURCE)
    font = next(f for f in collection.fonts if f["name"].getDebugName(4) == CJK_FACE)
    options = subset.Options()
    options.name_IDs = ["*"]  # the licence and the font's names stay with it
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.layout_features = ["kern", "vert", "locl"]
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(c) for c in characters(asset_dir) if is_cjk(c)])
    cutter.subset(font)
    font.recalcTimestamp = False  # the source's own date: the same bytes every build
    buffer = io.BytesIO()
    font.save(buffer, reorderTables=True)
    data = buffer.getvalue()
    if not os.path.exists(out) or open(out, "rb").read() != data:
        with open(out, "wb") as f:
            f.write(data)


def main():
    if sys.argv[1] == "--cjk":
        cjk(*sys.argv[2:5])
        return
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
