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
# With --cjk, the page's face for Chinese, Japanese and Korean: the game's own
# CJK subset (tools/make_cjk_font.py cuts it from the tables, the page's own
# words among them), copied beside the page once the build has made sure it
# holds every CJK character of the assets' strings.
#   /usr/bin/python3 src/platform/web/subset_font.py --cjk ASSET_DIR SHIPPED OUT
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




def is_cjk(c):
    """The ranges the page takes from its CJK face (shell.html's unicodeRange)."""
    o = ord(c)
    return (0x2E80 <= o <= 0x9FFF or 0xAC00 <= o <= 0xD7AF or 0xF900 <= o <= 0xFAFF
            or 0xFF00 <= o <= 0xFFEF or 0x20000 <= o <= 0x2FFFF)


def cjk(asset_dir, shipped, out):
    """The page's CJK face is the game's own (tools/make_cjk_font.py cuts it from
    the tables, the page's words among them): copied beside the page, once the
    build has made sure every CJK character of the assets' strings is in it."""
    from fontTools.ttLib import TTFont
    have = set(TTFont(shipped).getBestCmap())
    missing = sorted({c for c in characters(asset_dir) if is_cjk(c) and ord(c) not in have})
    if missing:
        sys.exit(f"subset_font: {shipped} lacks {''.join(missing)}: run /usr/bin/python3 tools/make_cjk_font.py")
    data = open(shipped, "rb").read()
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
