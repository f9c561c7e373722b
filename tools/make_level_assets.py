#!/usr/bin/python3
# Draws every picture of the Night Café (flat shapes, icons, labels; the larger
# pieces are SVG files in tools/art/) and synthesises its sound effects and music
# loop. Needs Debian's python3-pil, fonts-dejavu-core, fonts-dejavu-extra (the
# condensed bold), fonts-noto-cjk (the Chinese drawings) and librsvg2-bin.
"""Writes assets/textures/mate1/*.png, assets/textures/UI/*.png, each language's
drawings of the pictures with words (assets/textures/<code>/...), the lettering table
assets/textures/lettering.json, assets/sounds/*.wav and assets/fonts/DejaVuSans.ttf. The output is the same, byte for byte, on every run: no
time stamps, fixed seeds. The game uses the committed files; run this only to change
them: /usr/bin/python3 tools/make_level_assets.py [--sounds | --textures] [ASSET_DIR]"""

import io
import json
import math
import os
import random
import re
import struct
import subprocess
import sys
import wave

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "assets")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT = os.path.join(FONT_DIR, "DejaVuSans.ttf")
FONT_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
# For a word that is too wide in the bold face (Debian's fonts-dejavu-extra).
FONT_CONDENSED = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")

# The café's palette
INK = (34, 28, 40, 255)
CREAM = (246, 236, 214, 255)
WOOD = (122, 82, 52, 255)
WOOD_DARK = (86, 56, 36, 255)
BRASS = (214, 172, 72, 255)
STEEL = (150, 160, 170, 255)
NIGHT = (28, 34, 64, 255)
CHALK = (236, 240, 232, 255)
BOARD = (40, 58, 48, 255)
RED = (208, 64, 56, 255)
# A red that cream words stand out from (buttons, the close cross).
BUTTON_RED = (176, 44, 40, 255)
GREEN = (72, 170, 92, 255)
BLUE = (64, 112, 208, 255)
YELLOW = (240, 204, 64, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
GLOW = (255, 236, 150, 255)

_fonts = {}
# Chinese, Japanese and Korean words in a language's own drawings: Debian's Noto
# Sans CJK (fonts-noto-cjk), bold beside the bold Latin of the English pictures.
FONT_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FONT_CJK_FACE = ("Noto Sans CJK SC", "Bold")  # the collection's Simplified Chinese face


def has_cjk(text):
    """Whether `text` has a character of a script written without spaces (the
    window's own ranges, tools/make_cjk_font.py)."""
    return any(0x2E80 <= ord(c) <= 0x9FFF or 0xAC00 <= ord(c) <= 0xD7AF or 0xF900 <= ord(c) <= 0xFAFF
               or 0xFF00 <= ord(c) <= 0xFFEF or 0x20000 <= ord(c) <= 0x2FFFF for c in text)


def font(size, bold=False, text=""):
    """bold: True, False or "condensed" (a condensed bold). A text with CJK
    characters is drawn whole in the CJK face, which has Latin letters and digits
    too (it has no condensed cut)."""
    if has_cjk(text):
        key = (size, "cjk")
        if key not in _fonts:
            for index in range(16):
                f = ImageFont.truetype(FONT_CJK, size, index=index)
                if f.getname() == FONT_CJK_FACE:
                    break
            else:
                sys.exit("%s has no %s %s face" % ((FONT_CJK,) + FONT_CJK_FACE))
            _fonts[key] = f
        return _fonts[key]
    key = (size, bold)
    if key not in _fonts:
        path = FONT_CONDENSED if bold == "condensed" else FONT_BOLD if bold else FONT
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


# ---- the words in the pictures ----
#
# A word a player reads in a picture has a key in the language tables, as the
# scenes' words do: say(key, english) gives it in the language being drawn, and
# its English here is its one definition (the lettering table lists it with its
# key, and tools/build_level.py puts it in assets/lang/en.json from there). Every
# picture with such a word is drawn again for each other table, with that
# table's words, into textures/<code>/, which the game draws while the language
# is spoken. Codes, digits and names that puzzles compare stay plain strings: the
# same in every language.
LANG_DIR = os.path.join(DEFAULT_OUT, "lang")
SPOKEN = None  # the table being drawn; None: English
ART_WORDS = {}
_tables = {}


class Word(str):
    """A translated word that remembers its key, for the lettering table."""
    key = None


def table_words(code):
    if code not in _tables:
        with open(os.path.join(LANG_DIR, code + ".json"), encoding="utf-8") as f:
            _tables[code] = json.load(f)["texts"]
    return _tables[code]


def other_languages():
    """The codes of every shipped table but English's, sorted."""
    return sorted(n[:-5] for n in os.listdir(LANG_DIR) if n.endswith(".json") and n != "en.json")


def say(key, english):
    """The picture word `key`, whose English is `english`, in the language being
    drawn: a Word that the lettering table lists with its key."""
    if ART_WORDS.setdefault(key, english) != english:
        sys.exit("the word %s is defined twice, differently" % key)
    if SPOKEN is None:
        text = english
    else:
        text = table_words(SPOKEN).get(key)
        if not text:
            sys.exit("assets/lang/%s.json has no %s (\"%s\"), drawn in a picture" % (SPOKEN, key, english))
    word = Word(text)
    word.key = key
    return word


# Words meant to be read are at least 14 sp on the 6.1-inch reference phone: about
# 37 canvas units, so 38 px in a picture shown at its own size (the lettering
# check in tests/level/ measures each where the scenes show it).
WORD = 38


def fitting(text, size, room):
    """The bold face if `text` at `size` fits `room` px wide, else the condensed
    bold; a word that fits neither is shortened or its picture made wider."""
    for face in (True, "condensed"):
        if font(size, face, text).getlength(text) <= room:
            return face
    sys.exit("\"%s\" at %d px is wider than %d px: shorten it or widen its picture" % (text, size, room))


def canvas(w, h, fill=CLEAR):
    img = Image.new("RGBA", (w, h), fill)
    return img, ImageDraw.Draw(img)


# Every label drawn, with its picture and font size, for check_text_sizes.
LABELS = []
# Every label that does not stand out from the picture under it, for check_contrast.
FAINT_LABELS = []
MIN_CONTRAST = 4.5  # as for body text on the web (WCAG 2)


def relative_luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb[:3]
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast_ratio(a, b):
    la, lb = relative_luminance(a), relative_luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def label_contrast(img, xy, text, f, fill, anchor):
    """The label's colour against the picture under its glyphs as drawn so far
    (the median by luminance), or None where the picture is mostly see-through
    there: such a label lies on whatever the scene puts behind it."""
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).text(xy, text, font=f, fill=255, anchor=anchor, align="center")
    under = [p for p, m in zip(img.getdata(), mask.getdata()) if m >= 128]
    if not under:
        return None
    opaque = [p for p in under if p[3] >= 200]
    if len(opaque) * 2 < len(under):
        return None
    opaque.sort(key=relative_luminance)
    back = opaque[len(opaque) // 2]
    a = (fill[3] if len(fill) > 3 else 255) / 255.0
    colour = tuple(a * fill[i] + (1 - a) * back[i] for i in range(3))
    return contrast_ratio(colour, back), back, colour


def label(d, xy, text, size=28, fill=INK, bold=False, anchor="mm", mark=None, room=None):
    """Draws `text` centred on xy, `size` px from ascender to descender (the font
    size, as a text element's font_size). `room`: the width it must fit, which
    chooses its face (`fitting`). `mark` says why a word is no text to be read (a
    maker's print, a decoration): the lettering check leaves it out."""
    if room is not None:
        bold = fitting(text, size, room)
    img = getattr(d, "_image", None)
    LABELS.append((id(img if img is not None else d), str(text), size, mark, getattr(text, "key", None)))
    if img is not None and text.strip():
        found = label_contrast(img, xy, text, font(size, bold, text), fill, anchor)
        if found and found[0] < MIN_CONTRAST:
            FAINT_LABELS.append((id(img), str(text), found))
    d.text(xy, text, font=font(size, bold, text), fill=fill, anchor=anchor, align="center")


def card(w, h, fill, outline=INK, radius=18, width=5):
    img, d = canvas(w, h)
    d.rounded_rectangle((2, 2, w - 3, h - 3), radius=radius, fill=fill, outline=outline, width=width)
    return img, d


# ---- shapes ----

def arrow_shape(d, cx, cy, r, direction, fill):
    """An arrow pointing up, right, down or left (quarter turns 0 to 3)."""
    pts = [(0, -1), (0.7, -0.1), (0.25, -0.1), (0.25, 1), (-0.25, 1), (-0.25, -0.1), (-0.7, -0.1)]
    a = direction * math.pi / 2
    out = []
    for x, y in pts:
        rx = x * math.cos(a) - y * math.sin(a)
        ry = x * math.sin(a) + y * math.cos(a)
        out.append((cx + rx * r, cy + ry * r))
    d.polygon(out, fill=fill, outline=INK)


def star_points(cx, cy, r):
    """A five-pointed star's ten corners, its first point up."""
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(d, cx, cy, r, fill):
    d.polygon(star_points(cx, cy, r), fill=fill, outline=INK)


def sun(d, cx, cy, r, fill):
    for i in range(12):
        a = i * math.pi / 6
        d.line((cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a),
                cx + r * math.cos(a), cy + r * math.sin(a)), fill=fill, width=max(3, int(r / 8)))
    d.ellipse((cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55), fill=fill, outline=INK, width=3)


def moon(d, cx, cy, r, fill, back):
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=fill, outline=INK, width=3)
    d.ellipse((cx - r * 0.35, cy - r * 1.05, cx + r * 1.25, cy + r * 0.7), fill=back)


def heart(d, cx, cy, r, fill):
    d.ellipse((cx - r, cy - r * 0.8, cx, cy + r * 0.2), fill=fill)
    d.ellipse((cx, cy - r * 0.8, cx + r, cy + r * 0.2), fill=fill)
    d.polygon([(cx - r * 0.97, cy - r * 0.15), (cx + r * 0.97, cy - r * 0.15), (cx, cy + r)], fill=fill)


def cup(d, cx, cy, r, fill, coffee=False):
    d.rounded_rectangle((cx - r * 0.7, cy - r * 0.5, cx + r * 0.5, cy + r * 0.7), radius=int(r / 5),
                        fill=fill, outline=INK, width=4)
    d.arc((cx + r * 0.25, cy - r * 0.3, cx + r * 0.95, cy + r * 0.4), -90, 90, fill=INK, width=6)
    if coffee:
        d.ellipse((cx - r * 0.6, cy - r * 0.62, cx + r * 0.4, cy - r * 0.38), fill=(96, 58, 30, 255))
        for i in range(3):
            x = cx - r * 0.4 + i * r * 0.35
            d.arc((x - 10, cy - r * 1.1, x + 10, cy - r * 0.7), 90, 270, fill=INK, width=3)


def key_icon(d, cx, cy, r, fill, head):
    d.ellipse((cx - r, cy - r * 0.6, cx - r * 0.1, cy + r * 0.3), fill=fill, outline=INK, width=4)
    d.rectangle((cx - r * 0.15, cy - r * 0.25, cx + r, cy - r * 0.05), fill=fill, outline=INK, width=3)
    d.rectangle((cx + r * 0.55, cy - r * 0.05, cx + r * 0.7, cy + r * 0.25), fill=fill, outline=INK, width=3)
    d.rectangle((cx + r * 0.8, cy - r * 0.05, cx + r * 0.95, cy + r * 0.35), fill=fill, outline=INK, width=3)
    hx, hy, hr = cx - r * 0.55, cy - r * 0.15, r * 0.28
    SYMBOLS[head](d, hx, hy, hr)


# Each clue colour has a shape of its own too, the same on a clue and on what it
# names, so that a player who cannot tell the colours apart reads the shapes:
# the jukebox's pads and the poster's tune, the fuse box's wires and their sticker.
COLOUR_MARKS = {"red": "triangle", "green": "square", "blue": "circle", "yellow": "star",
                "white": "diamond", "black": "cross"}


def colour_mark(d, colour_name, cx, cy, r, fill, outline=INK, width=3):
    """The shape of a clue colour, centred on (cx, cy), r from the centre to its tips."""
    kind = COLOUR_MARKS[colour_name]
    if kind == "circle":
        d.ellipse((cx - r * 0.85, cy - r * 0.85, cx + r * 0.85, cy + r * 0.85), fill=fill, outline=outline, width=width)
    elif kind == "square":
        d.rectangle((cx - r * 0.75, cy - r * 0.75, cx + r * 0.75, cy + r * 0.75), fill=fill, outline=outline, width=width)
    elif kind == "triangle":
        d.polygon([(cx, cy - r), (cx + r * 0.95, cy + r * 0.7), (cx - r * 0.95, cy + r * 0.7)], fill=fill, outline=outline)
        if width > 1:
            d.line([(cx, cy - r), (cx + r * 0.95, cy + r * 0.7), (cx - r * 0.95, cy + r * 0.7), (cx, cy - r)],
                   fill=outline, width=width, joint="curve")
    elif kind == "star":
        pts = star_points(cx, cy, r)
        d.polygon(pts, fill=fill, outline=outline)
        if width > 1:
            d.line(pts + [pts[0]], fill=outline, width=width, joint="curve")
    elif kind == "diamond":
        pts = [(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)]
        d.polygon(pts, fill=fill, outline=outline)
        if width > 1:
            d.line(pts + [pts[0]], fill=outline, width=width, joint="curve")
    else:  # a cross
        k = r * 0.3
        pts = [(cx - k, cy - r), (cx + k, cy - r), (cx + k, cy - k), (cx + r, cy - k), (cx + r, cy + k), (cx + k, cy + k),
               (cx + k, cy + r), (cx - k, cy + r), (cx - k, cy + k), (cx - r, cy + k), (cx - r, cy - k), (cx - k, cy - k)]
        d.polygon(pts, fill=fill, outline=outline)
        if width > 1:
            d.line(pts + [pts[0]], fill=outline, width=width, joint="curve")


SYMBOLS = {
    "moon": lambda d, x, y, r: moon(d, x, y, r, CREAM, BRASS),
    "star": lambda d, x, y, r: star(d, x, y, r, CREAM),
    "sun": lambda d, x, y, r: sun(d, x, y, r, CREAM),
    "heart": lambda d, x, y, r: heart(d, x, y, r, RED),
    "cup": lambda d, x, y, r: cup(d, x, y, r, CREAM),
}


# ---- item icons (256 x 256 cards: they are also the close-up pictures) ----

def item_card(title, draw_fn, fill=CREAM):
    """An item's picture. `title` names it for whoever reads this file; it is not
    drawn: in the bar a card is 100 units wide, and its label would be a few pixels
    tall, so the drawing alone has to say what the item is."""
    img, d = card(256, 256, fill)
    draw_fn(d)
    return img


# A page's words are big: in the bar a page is 100 units wide, and its words must
# still be 14 px tall at 1280 x 720 there (56 of the card's 256 pixels). The
# pages that lie in the room before they are picked up (the note's first, the
# receipt's front) are shown 110 units wide there: their word is 86 px, 14 sp on
# the 6.1-inch phone.
PAGE_TEXT = 56
LYING_PAGE_TEXT = 86


def page(lines, fill=(250, 246, 230, 255), torn=False, drawing=None, top=64, size=PAGE_TEXT):
    """A page of the note or the receipt: a line or two of big words, and a
    drawing that says what they are for."""
    img, d = card(256, 256, fill)
    if torn:
        pts = [(2, 206)] + [(12 + i * 24, 206 + (9 if i % 2 else -9)) for i in range(11)] + [(254, 206), (254, 254), (2, 254)]
        d.polygon(pts, fill=CLEAR)
    if drawing:
        drawing(d)
    y = top
    for text in lines:
        label(d, (128, y), text, size, room=238)
        y += 70
    return img


def turn_arrow(d, cx, cy, r):
    """A curled arrow: turn the page."""
    d.arc((cx - r, cy - r * 0.6, cx + r, cy + r * 0.6), 200, 340, fill=INK, width=8)
    x, y = cx + r * math.cos(math.radians(340)), cy + r * 0.6 * math.sin(math.radians(340))
    d.polygon([(x + 14, y - 8), (x - 8, y - 14), (x + 4, y + 12)], fill=INK)


def briefcase_icon(d, cx, cy, r):
    d.rounded_rectangle((cx - r * 0.35, cy - r * 0.75, cx + r * 0.35, cy - r * 0.45), radius=6, outline=INK, width=6)
    d.rounded_rectangle((cx - r, cy - r * 0.5, cx + r, cy + r * 0.6), radius=10, fill=(140, 96, 56, 255),
                        outline=INK, width=5)
    d.rectangle((cx - r * 0.18, cy - r * 0.12, cx + r * 0.18, cy + r * 0.12), fill=BRASS, outline=INK, width=3)


def register_icon(d, cx, cy, r):
    d.rounded_rectangle((cx - r * 0.45, cy - r * 0.8, cx + r * 0.45, cy - r * 0.35), radius=6,
                        fill=(176, 72, 58, 255), outline=INK, width=4)
    d.polygon([(cx - r * 0.7, cy - r * 0.35), (cx + r * 0.7, cy - r * 0.35), (cx + r, cy + r * 0.5),
               (cx - r, cy + r * 0.5)], fill=(176, 72, 58, 255), outline=INK)
    for i in range(3):
        for j in range(3):
            x, y = cx - r * 0.4 + j * r * 0.4, cy - r * 0.1 + i * r * 0.2
            d.rectangle((x - 6, y - 4, x + 6, y + 4), fill=CREAM)


def safe_icon(d, cx, cy, r):
    d.rounded_rectangle((cx - r, cy - r * 0.8, cx + r, cy + r * 0.8), radius=8, fill=(70, 84, 72, 255),
                        outline=INK, width=5)
    d.ellipse((cx - r * 0.4, cy - r * 0.4, cx + r * 0.4, cy + r * 0.4), outline=BRASS, width=5)
    d.line((cx - r * 0.3, cy, cx + r * 0.3, cy), fill=BRASS, width=5)


def items():
    out = {}
    out["screwdriver"] = item_card("SCREWDRIVER", lambda d: (
        d.rounded_rectangle((40, 96, 130, 146), radius=16, fill=RED, outline=INK, width=4),
        d.rectangle((130, 112, 210, 130), fill=STEEL, outline=INK, width=3),
        d.polygon([(210, 112), (226, 121), (210, 130)], fill=STEEL, outline=INK)))
    out["battery"] = item_card("BATTERY", lambda d: (
        d.rounded_rectangle((56, 80, 186, 160), radius=10, fill=GREEN, outline=INK, width=4),
        d.rectangle((186, 104, 204, 136), fill=STEEL, outline=INK, width=3),
        # The poles as shapes, not letters: a label would be a few pixels tall in the bar.
        d.rectangle((150, 116, 174, 124), fill=INK), d.rectangle((158, 108, 166, 132), fill=INK),
        d.rectangle((70, 116, 94, 124), fill=INK)))
    out["flashlight_off"] = item_card("FLASHLIGHT", lambda d: (
        d.rounded_rectangle((40, 100, 160, 140), radius=10, fill=STEEL, outline=INK, width=4),
        d.polygon([(160, 92), (204, 76), (204, 164), (160, 148)], fill=STEEL, outline=INK)))
    out["flashlight_on"] = item_card("FLASHLIGHT (ON)", lambda d: (
        d.polygon([(204, 76), (254, 40), (254, 200), (204, 164)], fill=GLOW),
        d.rounded_rectangle((40, 100, 160, 140), radius=10, fill=STEEL, outline=INK, width=4),
        d.polygon([(160, 92), (204, 76), (204, 164), (160, 148)], fill=YELLOW, outline=INK)))
    out["note_p1"] = page([say("art.note.flip", "FLIP")], torn=True, top=66, size=LYING_PAGE_TEXT,
                          drawing=lambda d: turn_arrow(d, 128, 168, 54))
    out["note_p2"] = page([say("art.note.case", "CASE:")], torn=True, top=56, drawing=lambda d: briefcase_icon(d, 128, 140, 62))
    out["note_p3"] = page(["MOKA"], torn=True, top=96,
                          drawing=lambda d: d.line((48, 140, 208, 140), fill=RED, width=6))
    out["coin"] = item_card("COIN", lambda d: (
        d.ellipse((68, 48, 188, 168), fill=BRASS, outline=INK, width=5),
        label(d, (128, 108), "1", 64, bold=True, mark="the coin's face value, part of the drawing of a coin")))
    out["receipt_front"] = page(["7315"], fill=(255, 255, 250, 255), top=184, size=LYING_PAGE_TEXT,
                                drawing=lambda d: register_icon(d, 128, 76, 60))
    out["receipt_back"] = page(["5 8 2"], fill=(255, 255, 250, 255), top=196,
                               drawing=lambda d: safe_icon(d, 128, 92, 70))
    out["cup_empty"] = item_card("CUP", lambda d: cup(d, 118, 110, 70, WHITE))
    out["cup_coffee"] = item_card("CUP OF COFFEE", lambda d: cup(d, 118, 116, 70, WHITE, coffee=True))
    out["jug"] = item_card("WATER JUG", lambda d: (
        d.polygon([(80, 60), (170, 60), (186, 190), (64, 190)], fill=(150, 200, 240, 255), outline=INK),
        d.arc((150, 80, 220, 160), -90, 90, fill=INK, width=8),
        d.rectangle((70, 120, 180, 186), fill=BLUE)))
    out["fuse"] = item_card("FUSE", lambda d: (
        d.rounded_rectangle((60, 90, 196, 150), radius=12, fill=(230, 230, 210, 255), outline=INK, width=4),
        d.rectangle((40, 104, 60, 136), fill=STEEL, outline=INK, width=3),
        d.rectangle((196, 104, 216, 136), fill=STEEL, outline=INK, width=3),
        d.line((70, 120, 100, 110, 128, 130, 156, 110, 186, 120), fill=(200, 120, 60, 255), width=5)))
    for name, sym, colour, title in (("item2", "moon", BRASS, "MOON KEY"), ("item4", "star", (200, 200, 210, 255), "STAR KEY"),
                                     ("item7", "sun", (230, 150, 60, 255), "SUN KEY"), ("item8", "heart", (230, 200, 200, 255), "HEART KEY")):
        out[name] = item_card(title, lambda d, s=sym, c=colour: key_icon(d, 128, 112, 96, c, s))
    return out


# ---- the walls (960 x 470, drawn at 1920 x 940) ----

def wall_base(fill, floor, title):
    img, d = canvas(960, 470, fill)
    d.rectangle((0, 380, 960, 470), fill=floor)
    # The wall's name on a dark plaque, so it reads on every wall colour.
    w = font(22, text=title).getlength(title)
    d.rounded_rectangle((480 - w / 2 - 16, 6, 480 + w / 2 + 16, 38), radius=10, fill=(44, 34, 40, 255))
    label(d, (480, 22), title, 22, fill=CREAM)
    return img, d


def walls():
    out = {}
    img, d = wall_base((118, 74, 64, 255), WOOD_DARK, say("art.wall.counter", "THE COUNTER"))
    d.rectangle((60, 250, 900, 390), fill=WOOD, outline=INK, width=4)
    out["wall0"] = img
    img, d = wall_base((70, 96, 90, 255), WOOD_DARK, say("art.wall.shelves", "THE SHELVES"))
    for y in (150, 260, 360):
        d.rectangle((40, y, 920, y + 14), fill=WOOD, outline=INK, width=3)
    out["wall1"] = img
    img, d = wall_base((64, 74, 110, 255), WOOD_DARK, say("art.wall.window", "THE WINDOW"))
    d.rectangle((600, 60, 900, 250), fill=NIGHT, outline=INK, width=6)
    d.line((750, 60, 750, 250), fill=INK, width=5)
    d.line((600, 155, 900, 155), fill=INK, width=5)
    for x, y in ((640, 90), (820, 110), (700, 200), (860, 210)):
        d.ellipse((x - 3, y - 3, x + 3, y + 3), fill=CREAM)
    d.rectangle((60, 300, 540, 330), fill=WOOD, outline=INK, width=4)
    out["wall2"] = img
    img, d = wall_base((96, 60, 80, 255), WOOD_DARK, say("art.wall.door", "THE DOOR"))
    out["wall3"] = img
    return out


# ---- furniture and hotspots ----

def box(w, h, fill, title="", size=WORD, outline=INK, text_fill=INK, radius=12, width=5):
    img, d = card(w, h, fill, outline=outline, radius=radius, width=width)
    if title:
        face = fitting(title, size, w - 2 * width - 8)
        label(d, (w // 2, h // 2), title, size, fill=text_fill, bold=face)
    return img


def furniture():
    out = {}
    # Wall0
    img, d = canvas(140, 180)
    # Frosted glass: the coin that lies under the jar does not show through it.
    d.polygon([(20, 20), (120, 20), (110, 170), (30, 170)], fill=(200, 230, 240, 245), outline=INK)
    label(d, (70, 60), say("art.tip_jar", "TIPS"), WORD, room=92)
    for x, y in ((50, 140), (80, 150), (95, 128)):
        d.ellipse((x - 12, y - 12, x + 12, y + 12), fill=BRASS, outline=INK)
    out["tipjar"] = img
    img, d = canvas(200, 120)
    d.polygon([(10, 90), (40, 20), (190, 60), (170, 110)], fill=(200, 230, 240, 140), outline=INK)
    out["tipjar_tipped"] = img
    img, d = card(420, 300, BOARD, outline=WOOD, width=10)
    # The board is shown 560 units wide: 32 px here are 40 units there.
    label(d, (210, 30), say("art.menu_board", "TODAY"), 32, fill=CHALK, bold=True)
    out["menu_board"] = img
    out["chalk_hint"] = text_strip(say("level.board.chalk", "Look at the painting"), 360, 40, CLEAR, CHALK, 24)
    # The board's buttons are 110 units wide: a word of four letters at most, in a
    # thin chalk frame. The hints they show are about the coffee, the keys and the
    # power (the fuse box).
    out["btn_coffee"] = box(110, 50, BOARD, say("art.board.cup", "CUP"), 37, outline=CHALK, text_fill=CHALK, width=2)
    out["btn_keys"] = box(110, 50, BOARD, say("art.board.keys", "KEYS"), 37, outline=CHALK, text_fill=CHALK, width=2)
    out["btn_power"] = box(110, 50, BOARD, say("art.board.fuse", "FUSE"), 37, outline=CHALK, text_fill=CHALK, width=2)
    out["btn_wipe"] = box(110, 50, (70, 90, 80, 255), say("art.board.wipe", "WIPE"), 37, outline=CHALK, text_fill=CHALK, width=2)
    img, d = card(200, 120, (252, 250, 244, 255))
    d.line((30, 40, 170, 40), fill=(220, 220, 220, 255), width=3)
    d.line((30, 70, 170, 70), fill=(220, 220, 220, 255), width=3)
    out["napkin"] = img
    img, d = canvas(200, 120)
    # Shown 168 units wide: 45 px here are 38 units there.
    d.ellipse((8, 10, 192, 110), fill=(104, 66, 38, 230), outline=INK, width=3)
    label(d, (100, 60), say("art.pour", "POUR"), 45, fill=CREAM, room=150)
    out["pour_spot"] = img
    # Wall1
    # The briefcase as its close-up (tools/art/briefcase_panel.svg) draws it: the
    # handle on top, the leather case, and the brass plate of its four letter
    # windows (under the scene's Latch, which sits above the plate). The case
    # hides the key that lies under it (110 x 110 in the middle, from y 20 down).
    img, d = canvas(220, 150)
    d.rounded_rectangle((82, 0, 138, 30), radius=10, outline=INK, width=9)
    d.rounded_rectangle((85, 3, 135, 27), radius=8, outline=(106, 68, 40, 255), width=4)
    d.rounded_rectangle((4, 16, 216, 146), radius=12, fill=(110, 74, 42, 255), outline=INK, width=4)
    d.line((6, 40, 214, 40), fill=(58, 38, 22, 255), width=2)
    d.rounded_rectangle((36, 86, 184, 118), radius=6, fill=BRASS, outline=INK, width=2)
    for i in range(4):
        d.rounded_rectangle((44 + i * 36, 91, 68 + i * 36, 113), radius=3, fill=(40, 30, 22, 255))
    out["briefcase"] = img
    img, d = card(220, 150, (100, 70, 40, 255))
    d.rectangle((10, 10, 210, 60), fill=(60, 40, 24, 255))
    out["briefcase_open"] = img
    # The cabinet as its close-up (tools/art/cabinet_panel.svg) draws it: two
    # doors with a panel each, brass pulls either side of the seam, and the
    # padlock (door_lock, the scene's Padlock over the middle) through them.
    img, d = card(260, 200, WOOD)
    d.line((130, 10, 130, 190), fill=INK, width=4)
    d.rounded_rectangle((18, 18, 122, 182), radius=4, outline=(90, 58, 36, 255), width=2)
    d.rounded_rectangle((138, 18, 242, 182), radius=4, outline=(90, 58, 36, 255), width=2)
    d.rounded_rectangle((112, 50, 126, 70), radius=3, fill=BRASS, outline=INK, width=2)
    d.rounded_rectangle((134, 50, 148, 70), radius=3, fill=BRASS, outline=INK, width=2)
    out["cabinet_closed"] = img
    img, d = card(260, 200, WOOD_DARK)
    out["cabinet_open"] = img
    out["cabinet_label"] = text_strip(say("art.cabinet.open", "OPEN"), 120, 36, CLEAR, CREAM)
    img, d = card(300, 200, (236, 224, 196, 255), outline=BRASS, width=10)
    for i, direction in enumerate((2, 1, 3, 0)):
        arrow_shape(d, 50 + i * 67, 100, 26, direction, RED)
    out["painting_arrows"] = img
    img, d = card(200, 260, (230, 210, 170, 255))
    label(d, (100, 60), say("art.poster.live", "LIVE"), 44, bold=True)
    label(d, (100, 115), say("art.poster.music", "MUSIC"), 44, room=184)
    label(d, (100, 185), say("art.poster.nightly", "NIGHTLY"), WORD, room=184)
    out["poster_a"] = img
    img, d = card(200, 260, (230, 210, 170, 255))
    label(d, (100, 36), say("art.poster.tune", "TUNE"), 44, bold=True)
    # The tune's notes: each head is its pad's colour and its pad's shape.
    for y in (98, 118, 138, 158, 178):
        d.line((14, y, 186, y), fill=(150, 130, 100, 255), width=2)
    for i, (name, colour) in enumerate((("blue", BLUE), ("red", RED), ("yellow", YELLOW), ("green", GREEN))):
        x = 36 + i * 43
        y = 158 - (i % 2) * 40
        d.line((x + 15, y, x + 15, y - 64), fill=INK, width=3)
        colour_mark(d, name, x, y, 17, colour, width=3)
        label(d, (x, 220), str(i + 1), WORD, bold=True)
    out["poster_b"] = img
    img, d = canvas(40, 40)
    d.ellipse((6, 6, 34, 34), fill=RED, outline=INK, width=3)
    out["poster_pin"] = img
    out["poster_flip"] = box(120, 44, CREAM, say("art.poster.flip", "FLIP"))
    img, d = canvas(200, 80)
    d.rounded_rectangle((10, 20, 190, 60), radius=16, outline=(200, 190, 170, 200), width=4)
    out["dust_outline"] = img
    img, d = canvas(320, 90, (10, 10, 20, 220))
    label(d, (160, 45), say("art.shelf.too_dark", "TOO DARK"), WORD, fill=(120, 120, 140, 255), room=300)
    out["shelf_spot"] = img
    img, d = canvas(320, 90, (255, 244, 190, 230))
    sun(d, 60, 45, 32, (230, 150, 60, 255))
    star(d, 160, 45, 32, BRASS)
    cup(d, 260, 48, 32, WHITE)
    out["shelf_symbols"] = img
    # Wall2
    img, d = card(300, 120, WOOD)
    d.rectangle((120, 50, 180, 70), fill=BRASS, outline=INK, width=3)
    out["drawer_closed"] = img
    img, d = card(300, 120, WOOD_DARK)
    out["drawer_open"] = img
    img, d = canvas(160, 260)
    d.polygon([(30, 90), (130, 90), (100, 20), (60, 20)], fill=(60, 120, 90, 255), outline=INK)
    d.rectangle((74, 90, 86, 230), fill=INK)
    d.rectangle((40, 230, 120, 250), fill=INK)
    out["lamp"] = img
    img, d = canvas(300, 260)
    d.polygon([(120, 0), (180, 0), (300, 260), (0, 260)], fill=(255, 240, 170, 110))
    out["lamp_light"] = img
    out["lamp_switch"] = box(80, 50, CREAM, say("art.lamp.on", "ON"))
    img, d = card(220, 160, STEEL)
    for y in range(30, 140, 22):
        d.line((20, y, 200, y), fill=INK, width=4)
    out["vent_cover"] = img
    img, d = canvas(220, 160)
    for x, y in ((16, 16), (204, 16), (16, 144), (204, 144)):
        d.ellipse((x - 10, y - 10, x + 10, y + 10), fill=BRASS, outline=INK, width=3)
        d.line((x - 6, y, x + 6, y), fill=INK, width=3)
    out["vent_screws"] = img
    img, d = card(220, 160, (30, 30, 36, 255))
    out["vent_open"] = img
    # (The wall panel, panel_closed, is tools/art/panel_closed.svg: its close-up
    # grid_lock_panel.svg draws the same plate 3.4 times as large.)
    img, d = canvas(240, 240)
    d.ellipse((0, 0, 240, 240), fill=(255, 250, 200, 110))
    out["panel_light"] = img
    img, d = card(200, 200, (40, 40, 48, 255))
    out["panel_open"] = img
    # The bust as its close-up (tools/art/bust_panel.svg) draws it: the head with
    # its ears and closed eyes, the neck, the plinth with its three windows and 0-7.
    img, d = canvas(180, 260)
    plaster = (230, 226, 216, 255)
    d.rectangle((64, 110, 116, 172), fill=plaster, outline=INK, width=3)
    d.ellipse((34, 50, 50, 80), fill=plaster, outline=INK, width=3)
    d.ellipse((130, 50, 146, 80), fill=plaster, outline=INK, width=3)
    d.ellipse((40, 10, 140, 130), fill=plaster, outline=INK, width=4)
    for x in (66, 98):
        d.arc((x, 58, x + 16, 70), 200, 340, fill=(138, 134, 124, 255), width=3)
    d.line((90, 70, 86, 90, 93, 91), fill=(138, 134, 124, 255), width=3)
    d.arc((76, 96, 104, 110), 20, 160, fill=(138, 134, 124, 255), width=3)
    d.rectangle((20, 170, 160, 250), fill=(200, 196, 186, 255), outline=INK, width=4)
    for i in range(3):
        d.rounded_rectangle((38 + i * 38, 178, 66 + i * 38, 204), radius=3, fill=(90, 88, 82, 255), outline=INK, width=2)
    label(d, (90, 222), "0-7", WORD, bold=True)
    out["bust"] = img
    img, d = canvas(180, 260)
    d.rectangle((20, 170, 160, 250), fill=(200, 196, 186, 255), outline=INK, width=4)
    d.rectangle((50, 150, 130, 180), fill=INK)
    out["bust_open"] = img
    # Wall3
    img, d = card(300, 440, WOOD, radius=6)
    d.rectangle((40, 40, 260, 190), fill=WOOD_DARK, outline=INK, width=4)
    d.rectangle((40, 230, 260, 400), fill=WOOD_DARK, outline=INK, width=4)
    d.rectangle((230, 200, 280, 260), fill=STEEL, outline=INK, width=3)
    out["door_closed"] = img
    img, d = card(300, 440, NIGHT, radius=6)
    for x, y in ((60, 60), (200, 90), (120, 160), (240, 40)):
        d.ellipse((x - 4, y - 4, x + 4, y + 4), fill=CREAM)
    d.rectangle((0, 320, 300, 440), fill=(50, 50, 60, 255))
    label(d, (150, 260), say("art.door.exit", "EXIT"), 40, fill=GLOW, bold=True)
    out["door_open"] = img
    # The cabinet's padlock (shown 60 x 80): a shackle over a steel body with the
    # three picture windows of its close-up.
    img, d = canvas(120, 160)
    d.line((28, 70, 28, 36), fill=INK, width=18)
    d.line((92, 70, 92, 36), fill=INK, width=18)
    d.arc((28 - 9, 6, 92 + 9, 66 + 9), 180, 360, fill=INK, width=18)
    d.line((28, 70, 28, 36), fill=STEEL, width=10)
    d.line((92, 70, 92, 36), fill=STEEL, width=10)
    d.arc((28 - 5, 10, 92 + 5, 66 + 5), 180, 360, fill=STEEL, width=10)
    d.rounded_rectangle((6, 58, 114, 154), radius=12, fill=STEEL, outline=INK, width=5)
    for x in (14, 46, 78):
        d.rounded_rectangle((x, 76, x + 28, 106), radius=4, fill=(34, 37, 44, 255), outline=INK, width=2)
    out["door_lock"] = img
    img, d = card(100, 140, (120, 120, 130, 255))
    d.ellipse((70, 60, 84, 74), fill=INK)
    out["door_panel_closed"] = img
    img, d = card(100, 140, (40, 40, 48, 255))
    d.line((20, 30, 80, 110), fill=RED, width=4)
    d.line((80, 30, 20, 110), fill=BLUE, width=4)
    out["door_panel_open"] = img
    img, d = card(240, 240, (20, 24, 30, 255))
    pts = [(0, 0), (0, 2), (1, 1), (2, 0), (2, 2)]
    cell = lambda c, r: (50 + c * 70, 50 + r * 70)
    for r in range(3):
        for c in range(3):
            x, y = cell(c, r)
            d.ellipse((x - 10, y - 10, x + 10, y + 10), fill=(80, 80, 90, 255))
    path = [cell(c, r) for c, r in pts]
    d.line(path, fill=GLOW, width=8)
    for i, (x, y) in enumerate(path):
        d.ellipse((x - 25, y - 25, x + 25, y + 25), fill=GLOW, outline=INK)
        label(d, (x, y), str(i + 1), WORD, bold=True)
    out["jukebox_lit"] = img
    # What the bust remembers: its code, in two lines that fill the card.
    img, d = card(180, 120, CREAM)
    label(d, (90, 34), say("art.safe_card.bust", "BUST"), WORD, bold=True)
    label(d, (90, 84), "6 1 5", 44, room=160)
    out["safe_card"] = img
    out["power_off"] = power_sign(say("art.power.off", "OFF"), (60, 20, 20, 255), (255, 140, 140, 255))
    out["power_on"] = power_sign(say("art.power.on", "ON"), (20, 60, 20, 255), (150, 255, 150, 255))
    out["power_flash"] = text_strip(say("art.power.flash", "POWER ON"), 600, 120, (20, 40, 20, 220), GLOW, 60)
    return out


def power_sign(word, fill, colour):
    """The power sign (200 x 50): a lightning bolt and ON or OFF, short enough to be
    large on the sign's narrow strip."""
    img, d = canvas(200, 50, fill)
    bolt = [(58, 6), (40, 28), (52, 28), (44, 46), (66, 20), (54, 20), (62, 6)]
    d.polygon(bolt, fill=colour)
    label(d, (124, 25), word, WORD, fill=colour, bold=True)
    return img


def turn_button(w, h):
    """A round arrow on a steel key: turns the safe's disk (110 units wide: the
    word TURN would not fit it large)."""
    img, d = card(w, h, STEEL)
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.32
    d.arc((cx - r, cy - r, cx + r, cy + r), 40, 320, fill=INK, width=6)
    a = math.radians(320)
    x, y = cx + r * math.cos(a), cy + r * math.sin(a)
    d.polygon([(x + 10, y + 6), (x - 8, y + 8), (x + 2, y - 10)], fill=INK)
    return img


def speaker(fill, on, back):
    """The sound button: a loudspeaker, with its sound waves, or crossed out."""
    img, d = card(100, 100, back, radius=50)
    d.rectangle((24, 40, 38, 60), fill=fill)
    d.polygon([(38, 40), (56, 24), (56, 76), (38, 60)], fill=fill)
    if on:
        for r in (12, 22):
            d.arc((56 - r, 50 - r, 56 + r, 50 + r), -50, 50, fill=fill, width=5)
    else:
        d.line((64, 38, 82, 62), fill=fill, width=6)
        d.line((82, 38, 64, 62), fill=fill, width=6)
    return img


def standing_cup(coffee):
    """A white cup standing on the drip tray, seen from the front and a little above:
    its inside shows at the rim, empty or brimming with coffee."""
    img, d = canvas(200, 160)
    body = [(40, 14), (150, 14), (142, 96), (132, 108), (58, 108), (48, 96)]
    d.arc((124, 30, 186, 86), -90, 90, fill=INK, width=14)
    d.arc((128, 34, 182, 82), -90, 90, fill=WHITE, width=6)
    d.polygon(body, fill=WHITE)
    d.line(body + [body[0]], fill=INK, width=4, joint="curve")
    d.rectangle((56, 62, 134, 70), fill=(226, 226, 232, 255))
    inside = (96, 58, 30, 255) if coffee else (214, 214, 220, 255)
    d.ellipse((40, 6, 150, 24), fill=WHITE, outline=INK, width=4)
    d.ellipse((48, 10, 142, 21), fill=inside)
    if coffee:
        d.ellipse((70, 12, 110, 18), fill=(190, 140, 90, 255))  # the crema
    d.ellipse((50, 104, 140, 114), fill=(34, 28, 40, 110))  # its shadow on the tray
    return img


def text_strip(text, w, h, fill, colour, size=WORD):
    img, d = canvas(w, h, fill)
    label(d, (w // 2, h // 2), text, size, fill=colour, room=w - 8)
    return img


# ---- puzzle views ----

def views():
    out = {}
    img, d = card(700, 430, (60, 50, 60, 255), outline=BRASS, width=8, radius=24)
    out["view_panel"] = img
    img, d = canvas(120, 120)
    arrow_shape(d, 60, 60, 50, 0, RED)
    out["arrow"] = img
    for name, sym in (("sym_moon", "moon"), ("sym_star", "star"), ("sym_sun", "sun"), ("sym_cup", "cup")):
        img, d = card(140, 140, (236, 224, 196, 255))
        if sym == "moon":
            moon(d, 70, 70, 44, BRASS, (236, 224, 196, 255))
        elif sym == "star":
            star(d, 70, 70, 50, BRASS)
        elif sym == "sun":
            sun(d, 70, 70, 52, (230, 150, 60, 255))
        else:
            cup(d, 66, 74, 48, WHITE)
        out[name] = img
    out["wheel"] = box(140, 140, CREAM)
    for digit in range(10):
        out["_%d" % digit] = box(110, 130, CREAM, str(digit), 72)
    out["disk_button"] = turn_button(110, 60)
    out["safe_handle"] = box(160, 70, BRASS, say("art.safe.open", "OPEN"))
    out["grid_mark"] = box(130, 130, (250, 240, 190, 255), radius=20)
    out["grid_base"] = box(130, 130, (70, 70, 80, 255), radius=20)
    for digit in range(10):
        out["key_%d" % digit] = box(100, 90, CREAM, str(digit), 44)
    out["key_enter"] = box(210, 90, GREEN, say("art.register.enter", "ENTER"))
    for name, colour in (("red", RED), ("green", GREEN), ("blue", BLUE), ("yellow", YELLOW)):
        img = box(140, 140, colour, radius=70)
        colour_mark(ImageDraw.Draw(img), name, 70, 72, 38, CREAM, width=5)
        out["pad_" + name] = img
    img, d = canvas(140, 140)
    d.ellipse((6, 6, 134, 134), fill=(255, 255, 255, 200), outline=WHITE, width=8)
    out["pad_flash"] = img
    img, d = canvas(60, 60)
    d.ellipse((6, 6, 54, 54), fill=GLOW, outline=INK, width=3)
    out["jukebox_light"] = img
    out["coin_slot"] = box(120, 160, (60, 60, 70, 255), say("art.jukebox.coin", "COIN"), text_fill=BRASS)
    out["plug_out"] = box(160, 70, (90, 90, 100, 255), say("art.jukebox.plug", "PLUG"), text_fill=CREAM)
    out["plug_in"] = box(160, 70, GREEN, say("art.jukebox.on", "ON"))
    out["fuse_socket"] = box(180, 90, (40, 40, 48, 255), say("art.fuse.socket", "socket"), text_fill=STEEL)
    img, d = card(180, 90, (40, 40, 48, 255))
    d.rounded_rectangle((30, 20, 150, 70), radius=12, fill=(230, 230, 210, 255), outline=INK, width=3)
    out["fuse_in"] = img
    img, d = card(260, 160, (250, 250, 230, 255))
    # The wires in their order: each its colour's shape in its colour, and named,
    # three lines that fill the sticker. The names are the ones the fuse box's wire
    # wheels show (tools/build_level.py), which the lock compares: the same in
    # every language, as the wheels are.
    for i, (name, colour) in enumerate((("BLUE", BLUE), ("WHITE", WHITE), ("RED", RED))):
        y = 32 + i * 48
        colour_mark(d, name.lower(), 30, y, 16, colour, width=3)
        text = "%d %s" % (i + 1, name)
        label(d, (56, y), text, WORD, room=190, anchor="lm")
    out["fuse_sticker"] = img
    out["wire_wheel"] = box(200, 90, (40, 40, 48, 255), outline=STEEL)
    out["bust_wheel"] = box(110, 110, (230, 226, 216, 255))
    # A key in its slot: the key's symbol in the key's own colour, so the cream sun
    # and star do not fade into the slot's cream.
    slot_symbol = {
        "moon": SYMBOLS["moon"],
        "star": lambda d, x, y, r: star(d, x, y, r, BRASS),
        "sun": lambda d, x, y, r: sun(d, x, y, r, (230, 150, 60, 255)),
        "heart": SYMBOLS["heart"],
    }
    for name, key in (("slot2", "moon"), ("slot4", "star"), ("slot7", "sun"), ("slot8", "heart")):
        img, d = card(130, 130, (250, 240, 190, 255))
        slot_symbol[key](d, 65, 65, 44)
        out[name] = img
    out["slot_base"] = box(130, 130, (40, 40, 48, 255))
    img, d = card(560, 100, STEEL)
    for i, key in enumerate(("sun", "moon", "heart", "star")):
        SYMBOLS[key](d, 70 + i * 140, 50, 32)
    out["door_symbols"] = img
    out["door_unlocked"] = text_strip(say("art.door.unlocked", "UNLOCKED"), 300, 60, (20, 60, 20, 255), (150, 255, 150, 255))
    # The coffee machine, up close
    out["tank_hole"] = box(200, 70, (40, 60, 80, 255), say("art.coffee.pour_water", "pour water"), 22, text_fill=CREAM)
    # (The water in the tank is tools/art/water_pic.svg.)
    out["cup_place"] = box(200, 70, (40, 40, 48, 255), say("art.coffee.place_cup", "place the cup"), 20, text_fill=CREAM)
    # The cup under the spout, and the same cup brewed: both stand on the close-up's
    # drip tray (y 110 of these pictures), the brewed one where the empty one stood.
    out["cup_pic"] = standing_cup(coffee=False)
    out["full_cup"] = standing_cup(coffee=True)
    out["ready_pic"] = text_strip(say("art.coffee.ready", "READY"), 300, 50, (20, 40, 20, 255), (150, 255, 150, 255))
    out["brew_btn"] = box(200, 80, BUTTON_RED, say("art.coffee.brew", "BREW"), text_fill=CREAM)
    out["brew_ok"] = text_strip(say("art.coffee.brewing", "BREWING"), 200, 40, (20, 40, 20, 255), GLOW)
    # The tank is empty (NO WATER would not fit the strip large).
    out["no_water"] = text_strip(say("art.coffee.empty", "EMPTY"), 200, 40, (60, 20, 20, 255), (255, 150, 150, 255))
    # The stream runs from the spout's tip (y 62 of the picture) into the cup;
    # above the tip it would paint over the spout.
    img, d = canvas(40, 120)
    d.polygon([(13, 62), (27, 62), (24, 120), (16, 120)], fill=(96, 58, 30, 255))
    d.line((18, 66, 18, 118), fill=(150, 100, 60, 255), width=2)
    out["coffee_stream"] = img
    out["take_cup"] = box(200, 70, CREAM, say("art.coffee.take", "TAKE"))
    out["coffee_taken"] = text_strip(say("art.coffee.enjoy", "ENJOY"), 200, 40, CLEAR, CREAM)
    out["sign_dot"] = box(30, 30, GREEN, radius=15)
    # Where the selected item can be used: a glowing ring
    img, d = canvas(200, 120)
    d.ellipse((6, 6, 194, 114), fill=(255, 236, 150, 90), outline=YELLOW, width=6)
    out["target_glow"] = img
    return out


# ---- the interface ----

def ui():
    out = {}
    out["bar"] = box(1860, 150, (30, 24, 30, 220), outline=BRASS, radius=20)
    img, d = canvas(120, 120)
    d.rounded_rectangle((4, 4, 116, 116), radius=18, outline=YELLOW, width=8)
    out["frame"] = img
    # A used item's check mark, in its bottom-right corner, over the greyed item.
    img, d = canvas(120, 120)
    d.ellipse((66, 66, 116, 116), fill=(20, 18, 30, 230), outline=BRASS, width=4)
    d.line([(78, 92), (88, 102), (104, 80)], fill=CREAM, width=7)
    out["used_mark"] = img
    out["close"] = box(80, 80, BUTTON_RED, "X", 40, text_fill=CREAM, radius=40)
    out["back"] = box(140, 70, (90, 90, 100, 255), say("art.ui.back", "BACK"), text_fill=CREAM)
    out["assemble"] = box(200, 70, GREEN, say("art.ui.combine", "COMBINE"))
    out["turn"] = box(160, 60, CREAM, say("art.ui.turn", "TURN"))
    img, d = canvas(100, 200)
    d.polygon([(80, 20), (20, 100), (80, 180)], fill=(255, 255, 255, 200), outline=INK)
    out["arrow_left"] = img
    img, d = canvas(100, 200)
    d.polygon([(20, 20), (80, 100), (20, 180)], fill=(255, 255, 255, 200), outline=INK)
    out["arrow_right"] = img
    out["menu"] = box(140, 70, (90, 90, 100, 255), say("art.ui.menu", "MENU"), text_fill=CREAM)
    out["next"] = box(200, 80, BRASS, say("art.ui.next", "NEXT"))
    # The hint button beside the menu, and the hint card's next tier and video.
    out["hint"] = box(140, 70, BRASS, say("art.ui.hint", "HINT"))
    out["hint_more"] = box(200, 80, BRASS, say("art.ui.hint_more", "MORE"))
    out["hint_video"] = box(440, 80, BRASS, say("art.ui.hint_video", "WATCH A VIDEO"))
    out["intro_panel"] = box(1200, 600, (20, 18, 30, 240), outline=BRASS, radius=30)
    out["no_target"] = box(8, 8, CLEAR, outline=CLEAR)
    out["loading"] = canvas(480, 270, (10, 10, 16, 255))[0]
    out["network_error"] = box(600, 140, (160, 30, 30, 255), say("art.ui.no_connection", "NO CONNECTION"), 40, text_fill=CREAM)
    out["signal_bar"] = box(30, 80, CREAM, radius=6)
    # Full-screen covers are solid to their edges: a rounded box would leave a
    # frame of the screen behind showing once stretched.
    out["curtain"] = canvas(64, 36, (0, 0, 0, 255))[0]
    out["congrats"] = box(1000, 240, BRASS, say("art.ui.escaped", "YOU ESCAPED!"), 80)
    img, d = canvas(960, 540, NIGHT)
    # The stars keep off the band of the game's name (the title's Name node:
    # 1400 x 120 units at y 380, here x 130-830, y 50-110), the line of a
    # finished game under it (y 280, here y 115-145) and a margin round them.
    for i in range(40):
        rnd = random.Random(i)
        x, y = rnd.randrange(960), rnd.randrange(300)
        while 100 <= x <= 860 and 30 <= y <= 155:
            x, y = rnd.randrange(960), rnd.randrange(300)
        d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=CREAM)
    d.rectangle((0, 380, 960, 540), fill=(40, 30, 36, 255))
    d.rectangle((300, 200, 660, 380), fill=(118, 74, 64, 255), outline=INK, width=6)
    d.rectangle((440, 260, 520, 380), fill=WOOD, outline=INK, width=4)
    d.rectangle((330, 230, 420, 320), fill=GLOW, outline=INK, width=4)
    d.rectangle((540, 230, 630, 320), fill=GLOW, outline=INK, width=4)
    out["title"] = img
    for name, key, text in (("btn_new", "new_game", "NEW GAME"), ("btn_continue", "continue", "CONTINUE"),
                            ("btn_settings", "settings", "SETTINGS"), ("btn_more", "more_games", "MORE GAMES"),
                            ("btn_privacy", "privacy", "PRIVACY"), ("btn_save", "save", "SAVE")):
        out[name] = box(320, 90, CREAM, say("art.title." + key, text))
    # A loudspeaker rather than ON / OFF: the button is drawn 80 units wide in the
    # room, where a word would be under 14 sp.
    out["sound_on"] = speaker(INK, True, GREEN)
    out["sound_off"] = speaker(CREAM, False, BUTTON_RED)
    # Opaque: what lies behind a panel never shows through its texts.
    out["panel"] = box(1000, 700, (40, 34, 50, 255), outline=BRASS, radius=30)
    out["more_entry"] = box(800, 120, CREAM, radius=16)
    for i, colour in enumerate((BLUE, GREEN, RED)):
        img, d = card(100, 100, colour, radius=20)
        star(d, 50, 50, 34, CREAM) if i == 0 else (sun(d, 50, 50, 36, CREAM) if i == 1 else heart(d, 50, 54, 34, CREAM))
        out["game_icon_%d" % i] = img
    return out


# ---- sounds ----
#
# Every effect is built from a few plain parts (struck resonances, filtered noise,
# plucked tones) and then scaled to its own peak from PEAKS, so the mix has headroom:
# the music (at the Music node's volume) and any two effects at their loudest still
# add up to less than full scale. The music is rendered into a ring, so the notes
# that ring past the loop's end sound again at its start, and the ring is cut at a
# zero crossing: the last sample leads into the first like any other two.

RATE = 22050
TAU = 2 * math.pi

# The loudest sample of each sound, as a share of full scale.
EFFECT_PEAK = 0.30
PEAKS = {"sfx12_click": 0.22, "sfx08_switch": 0.24, "sfx04_creak": 0.18, "sfx06_chalk": 0.2,
         "sfx10_page": 0.2, "sfx02_back": 0.22}
MUSIC_PEAK = 0.45
MUSIC_VOLUME = 0.6  # the Music node's volume in tools/build_level.py


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def place(out, part, at):
    """Adds part into out from sample `at`, growing out as needed."""
    if len(out) < at + len(part):
        out.extend([0.0] * (at + len(part) - len(out)))
    for i, v in enumerate(part):
        out[at + i] += v
    return out


def mix(*parts):
    out = []
    for p in parts:
        place(out, p, 0)
    return out


def seq(*parts, gap=0.0):
    out = []
    for p in parts:
        out.extend(p)
        out.extend([0.0] * int(RATE * gap))
    return out


def at(seconds, part):
    return silence(seconds) + part


def scaled(part, gain):
    return [v * gain for v in part]


def envelope(n, attack, release_at=None, release=0.0, decay=0.0):
    """Attack ramp, exponential decay, and a smooth (raised cosine) fade to zero."""
    a = max(1, int(RATE * attack))
    r0 = n if release_at is None else int(RATE * release_at)
    r = max(1, int(RATE * release))
    out = []
    for i in range(n):
        t = i / RATE
        e = min(1.0, i / a) * math.exp(-decay * t)
        if i >= r0:
            k = min(1.0, (i - r0) / r)
            e *= 0.5 + 0.5 * math.cos(math.pi * k)
        out.append(e)
    return out


def ring(freqs, seconds, decay, volume=1.0, attack=0.002, amps=None):
    """A struck thing: a few partials dying away, faded to zero at the end."""
    n = int(RATE * seconds)
    env = envelope(n, attack, seconds * 0.8, seconds * 0.2, decay)
    amps = amps or [1.0] * len(freqs)
    return [volume * env[i] * sum(a * math.sin(TAU * f * i / RATE) for f, a in zip(freqs, amps))
            for i in range(n)]


def pluck(freq, seconds, decay=4.0, volume=1.0, bright=0.35):
    """A soft plucked or struck string: fundamental with a fading octave and fifth."""
    n = int(RATE * seconds)
    env = envelope(n, 0.004, seconds * 0.75, seconds * 0.25, decay)
    out = []
    for i in range(n):
        t = i / RATE
        b = bright * math.exp(-decay * 2.5 * t)
        v = math.sin(TAU * freq * t) + b * math.sin(TAU * 2 * freq * t) + 0.5 * b * math.sin(TAU * 3 * freq * t)
        out.append(volume * env[i] * v)
    return out


def white(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(int(RATE * seconds))]


def lowpass(x, freq):
    k = 1.0 - math.exp(-TAU * freq / RATE)
    out, y = [], 0.0
    for v in x:
        y += k * (v - y)
        out.append(y)
    return out


def highpass(x, freq):
    low = lowpass(x, freq)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, freq, q):
    """A two-pole resonance (constant peak gain), for noise with a colour."""
    w = TAU * freq / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for v in x:
        y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def shaped(x, env):
    return [a * b for a, b in zip(x, env)]


def burst(seconds, seed, freq, q, decay, attack=0.0005):
    """A short coloured noise hit: the transient of a click, a knock, a latch."""
    n = int(RATE * seconds)
    return shaped(bandpass(white(seconds, seed), freq, q), envelope(n, attack, seconds * 0.7, seconds * 0.3, decay))


def normalised(x, peak):
    top = max(abs(v) for v in x) or 1.0
    return [v * peak / top for v in x]


def click():
    """A lock's button: a hard little plastic tick with a bright ring."""
    return mix(burst(0.025, 12, 3200, 1.2, 180), ring([2350, 4100], 0.05, 90, 0.5))


def latch(seed):
    """A metal latch snapping: a sharp transient and a short inharmonic ring."""
    return mix(burst(0.03, seed, 2500, 2.0, 150), ring([1870, 2960, 4420], 0.09, 45, 0.45, amps=[1, 0.6, 0.3]))


def slide(seconds, seed, freq=900):
    """Wood sliding on wood: rough low noise that swells and fades."""
    n = int(RATE * seconds)
    rough = lowpass(lowpass(bandpass(white(seconds, seed), freq, 0.8), 2 * freq), 2 * freq)
    rnd = random.Random(seed + 1)
    grain, g = [], 1.0
    for i in range(n):
        if i % 220 == 0:
            g = 0.6 + 0.4 * rnd.random()
        grain.append(g)
    swell = [math.sin(math.pi * i / n) ** 1.5 for i in range(n)]
    return shaped(rough, [a * b for a, b in zip(grain, swell)])


def chime(freqs, step=0.09, length=0.5, volume=0.4):
    return mix(*[at(step * i, ring([f, 2 * f, 3.01 * f], length, 6, volume, 0.003, [1, 0.25, 0.08]))
                 for i, f in enumerate(freqs)])


def knock(seed):
    """Knuckles on a wooden door: a dull thud with a body resonance."""
    return mix(burst(0.05, seed, 700, 1.0, 90), ring([165, 240, 410], 0.16, 30, 0.9, amps=[1, 0.7, 0.35]))


def pour():
    """Coffee poured into a cup: a stream of noise and bubbles whose pitch climbs as it fills."""
    seconds = 1.1
    n = int(RATE * seconds)
    # the stream itself: a dark, even rush under the bubbles
    stream = shaped(lowpass(lowpass(white(seconds, 70), 1200), 1200), envelope(n, 0.08, seconds - 0.25, 0.25))
    out = scaled(stream, 1.2)
    rnd = random.Random(71)
    t = 0.05
    while t < seconds - 0.3:
        fill = t / seconds
        f = rnd.uniform(500, 800) * (1 + 0.9 * fill)
        length = rnd.uniform(0.025, 0.05)
        m = int(RATE * length)
        bubble, phase = [], 0.0
        for i in range(m):
            phase += (f * (1 + 0.6 * i / m)) / RATE  # a bubble's pitch rises as it pops
            bubble.append(math.sin(TAU * phase) * math.sin(math.pi * i / m) * rnd.uniform(0.8, 1.0))
        place(out, scaled(bubble, rnd.uniform(0.25, 0.6)), int(RATE * t))
        t += rnd.uniform(0.018, 0.045)
    return out[:n]


def coin():
    """A coin dropping on a counter: bright metal partials, bouncing to rest."""
    out = []
    gap, loud, t = 0.11, 1.0, 0.0
    for k in range(5):
        place(out, ring([2310, 3720, 5380], 0.22, 16, loud, 0.0008, [1, 0.7, 0.4]), int(RATE * t))
        t += gap
        gap *= 0.62
        loud *= 0.6
    return out


def chalk():
    """Chalk on a board: three scratchy strokes."""
    out = []
    for k, (start, length) in enumerate([(0.0, 0.16), (0.2, 0.12), (0.36, 0.2)]):
        n = int(RATE * length)
        rnd = random.Random(60 + k)
        scratch = [0.5 + 0.5 * math.sin(TAU * (38 + 9 * k) * i / RATE) * rnd.uniform(0.6, 1.0) for i in range(n)]
        noise_ = bandpass(white(length, 61 + k), 3600, 1.5)
        place(out, shaped(noise_, [a * b for a, b in zip(scratch, envelope(n, 0.01, length * 0.6, length * 0.4))]),
              int(RATE * start))
    return out


def paper_turn():
    """A sheet of paper turned: a soft rustle that swells and ends in a flick."""
    seconds = 0.32
    n = int(RATE * seconds)
    rustle = shaped(bandpass(white(seconds, 10), 2400, 0.6), [math.sin(math.pi * i / n) ** 2 for i in range(n)])
    return mix(rustle, at(0.24, scaled(burst(0.04, 11, 4200, 1.0, 80), 0.7)))


def switch():
    """A lamp's rocker switch: click-clack."""
    return mix(burst(0.02, 8, 2000, 1.5, 200), at(0.028, scaled(burst(0.025, 9, 1400, 1.5, 160), 0.8)),
               ring([980], 0.04, 80, 0.3))


def creak():
    """A floorboard underfoot as the player turns: a short soft groan."""
    seconds = 0.32
    n = int(RATE * seconds)
    rnd = random.Random(4)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 150 + 70 * t / seconds + 12 * math.sin(TAU * 7 * t)
        phase += f / RATE
        stick = 0.6 + 0.4 * (1 if (i // 160) % 2 else rnd.random())
        out.append((2 * (phase % 1.0) - 1) * stick)
    return shaped(lowpass(lowpass(out, 900), 900), envelope(n, 0.04, seconds * 0.6, seconds * 0.4))


def whoosh(f0, f1, seconds, seed):
    """A soft swish, its colour gliding from f0 to f1 (going back, closing a view)."""
    n = int(RATE * seconds)
    noise_ = white(seconds, seed)
    out = []
    # a resonance that glides: filter the noise in short blocks
    block = 256
    for b in range(0, n, block):
        f = f0 + (f1 - f0) * (b / n)
        out.extend(bandpass(noise_[max(0, b - 512):b + block], f, 1.2)[-min(block, n - b):])
    return shaped(out, [math.sin(math.pi * i / n) ** 2 for i in range(n)])


def wrong():
    """A try that did not open the lock: a soft low buzzer, two notes going down."""
    def buzz(f, seconds):
        n = int(RATE * seconds)
        square = [1.0 if (f * i / RATE) % 1.0 < 0.5 else -1.0 for i in range(n)]
        return shaped(lowpass(lowpass(square, 1400), 1400), envelope(n, 0.006, seconds * 0.7, seconds * 0.3, 3))
    return mix(buzz(311, 0.13), at(0.16, buzz(233, 0.2)))


def success():
    """A lock gives way: the latch snaps back, a door or drawer slides, a small bright chime."""
    return mix(latch(50), at(0.07, scaled(latch(51), 0.7)), at(0.14, scaled(slide(0.32, 52), 0.6)),
               at(0.28, chime([659, 988], step=0.08, length=0.55, volume=0.5)))


def door_unlock():
    """The front door's key lock: two beeps, the motor drawing the bolt, a heavy clunk, a chime."""
    def beep(f):
        return ring([f, 2 * f], 0.07, 6, 0.5, 0.004, [1, 0.15])
    motor_s = 0.28
    m = int(RATE * motor_s)
    motor = shaped(lowpass([(2 * ((95 * i / RATE) % 1.0) - 1) for i in range(m)], 700), envelope(m, 0.03, motor_s * 0.7, motor_s * 0.3))
    clunk = mix(burst(0.06, 27, 500, 0.9, 60), ring([70, 110, 190], 0.25, 20, 1.0, amps=[1, 0.6, 0.3]))
    return mix(beep(1320), at(0.1, beep(1760)), at(0.22, scaled(motor, 0.5)), at(0.5, clunk),
               at(0.7, chime([523, 659, 784, 1047], step=0.07, length=0.6, volume=0.45)))


def fanfare():
    """The level is done: a warm rolled chord and a bell on top."""
    notes = [262, 330, 392, 494, 523, 659]
    return mix(*[at(0.06 * i, pluck(f, 1.6, 2.2, 0.5)) for i, f in enumerate(notes)],
               at(0.45, ring([1047, 2094, 3141], 1.2, 3, 0.35, 0.003, [1, 0.3, 0.1])))


def sounds():
    s = {}
    s["sfx00_unmute"] = chime([660, 880], step=0.08, length=0.4)
    s["sfx01_pickup"] = mix(whoosh(1200, 2600, 0.14, 1), at(0.06, chime([784, 1175], step=0.06, length=0.35)))
    s["sfx02_back"] = mix(whoosh(2200, 900, 0.16, 2), at(0.01, scaled(burst(0.03, 3, 900, 1.0, 120), 0.6)))
    s["sfx03_knock"] = seq(knock(31), knock(32), gap=0.07)
    s["sfx04_creak"] = creak()
    s["sfx05_success"] = success()
    s["sfx06_chalk"] = chalk()
    s["sfx07_pour"] = pour()
    s["sfx08_switch"] = switch()
    s["sfx09_coin"] = coin()
    s["sfx10_page"] = paper_turn()
    s["sfx11_fanfare"] = fanfare()
    s["sfx12_click"] = click()
    # Unused indices: soft tones, each its own, so a wrong index is heard as wrong.
    spare = [370, 392, 415, 440, 494, 554, 587, 622, 698, 740, 831, 932]
    idx = [14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26]
    for i, f in zip(idx, spare):
        s["sfx%02d_tone" % i] = pluck(f, 0.2 + (i % 4) * 0.05, 8, 1.0, 0.2 + 0.1 * (i % 3))
    s["sfx13_tone"] = wrong()  # the locks' wrong tries (WrongSign)
    s["sfx22_settings"] = chime([784, 659], step=0.07, length=0.4)
    s["sfx27_unlock"] = door_unlock()
    return {name: normalised(x, PEAKS.get(name, EFFECT_PEAK)) for name, x in s.items()}


def zero_crossing_cut(loop):
    """The ring rotated to start where it crosses zero upwards, near its start, quietly."""
    n = len(loop)
    best, best_i = None, 0
    for i in range(n // 50):
        a, b = loop[i - 1], loop[i]
        if a < 0.0 <= b:
            slope = b - a
            if best is None or slope < best:
                best, best_i = slope, i
    rotated = loop[best_i:] + loop[:best_i]
    return rotated


def music():
    """A night-café loop: four bars of brushed swing at 120 bpm over ii-V-I-VI in C
    (Dm7, G7, Cmaj7, A7), electric-piano chords, a walking bass and a sparse vibraphone."""
    beat = 0.5
    n = int(RATE * beat * 16)
    out = [0.0] * n

    def put(part, start):
        i0 = int(RATE * start)
        for j, v in enumerate(part):
            out[(i0 + j) % n] += v  # a ring: tails past the end sound at the start

    chords = [[147, 175, 220, 262], [98, 247, 294, 349], [131, 247, 330, 392], [110, 277, 330, 392]]
    bass = [73, 87, 110, 98, 98, 123, 147, 139, 131, 165, 196, 185, 110, 139, 165, 156]
    melody = [(0.5, 587), (1.25, 523), (1.5, 440), (2.5, 494), (3.0, 587), (3.25, 698), (4.5, 659),
              (5.0, 587), (5.5, 494), (6.5, 554), (7.0, 659), (7.5, 587)]
    for bar, chord in enumerate(chords):
        for hit, (off, vol) in enumerate([(0.0, 0.11), (1.5 * beat, 0.08), (2.5 * beat, 0.07)]):
            for k, f in enumerate(chord[1:]):
                put(pluck(f, 1.0, 3.0, vol, 0.25), bar * 2.0 + off + 0.006 * k)
    for i, f in enumerate(bass):
        put(pluck(f, beat * 0.95, 3.5, 0.32, 0.5), i * beat)
    for k, (t, f) in enumerate(melody):
        vib = ring([f, 4 * f], 0.9, 3.0, 0.12 + 0.01 * (k % 3), 0.004, [1, 0.12])
        put(vib, t)
    # Brushes: swung eighths, each stroke its own noise, so no stretch repeats.
    for i in range(16):
        for off, vol in [(0.0, 0.035), (beat * 0.66, 0.02)]:
            stroke = shaped(highpass(white(0.09, 1000 + 2 * i + (off > 0)), 3000),
                            envelope(int(RATE * 0.09), 0.003, 0.05, 0.04, 25))
            put(scaled(stroke, vol * (1.4 if i % 2 else 1.0)), i * beat + off)
    return normalised(zero_crossing_cut(out), MUSIC_PEAK)


def check_headroom(effects, loop):
    """The music at its node's volume and the two loudest effects, peaks aligned, stay
    below full scale (with a margin for the mixer's resampling)."""
    loudest = sorted((max(abs(v) for v in x) for x in effects.values()), reverse=True)[:2]
    total = MUSIC_VOLUME * max(abs(v) for v in loop) + sum(loudest)
    assert total <= 0.9, "the mix can clip: music and two effects reach %.2f" % total
    assert abs(loop[0]) < 0.01 and abs(loop[-1] - loop[0]) < 0.02, "the loop's ends do not meet"


# ---- writing ----

def png_bytes(img):
    # PIL writes no time stamp; keep the compression fixed so the bytes are stable.
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False, compress_level=9)
    return buf.getvalue()


def wav_bytes(samples):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(v * 32767)))) for v in samples)
        w.writeframes(frames)
    return buf.getvalue()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)
    return True


# ---- vector art ----

ART = os.path.join(HERE, "art")


def render_svg(source):
    png = subprocess.run(["rsvg-convert"], input=source, check=True, stdout=subprocess.PIPE).stdout
    return Image.open(io.BytesIO(png)).convert("RGBA")


SVG_TEXT = re.compile(rb'<text\b[^>]*\bfill="#([0-9a-fA-F]{6})"[^>]*>(.*?)</text>', re.S)
SVG_TEXT_TAG = re.compile(rb'<text\b([^>]*)>(.*?)</text>', re.S)
SVG_HEIGHT = re.compile(rb'<svg\b[^>]*\bviewBox="[-0-9.]+ [-0-9.]+ [0-9.]+ ([0-9.]+)"')


def svg_attribute(attributes, name):
    m = re.search(rb'\b' + name + rb'="([^"]*)"', attributes)
    return m.group(1).decode() if m else None


def record_svg_lettering(source, img):
    """Each <text>'s font size in the rendered picture's pixels, for the lettering
    table (a data-mark attribute says why a word is no text to be read)."""
    scale = img.height / float(SVG_HEIGHT.search(source).group(1))
    for m in SVG_TEXT_TAG.finditer(source):
        size = float(svg_attribute(m.group(1), b"font-size")) * scale
        LABELS.append((id(img), m.group(2).decode().strip(), size, svg_attribute(m.group(1), b"data-mark"), None))


def check_svg_text_contrast(name, source, img):
    """Each <text> of an SVG against what the picture draws under its glyphs: the
    picture drawn with that text alone left out, read where the two differ."""
    for m in SVG_TEXT.finditer(source):
        without = render_svg(source[:m.start()] + source[m.end():])
        colour = tuple(int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4))
        changed = [(p, q) for p, q in zip(img.getdata(), without.getdata()) if p != q]
        if not changed:  # drawn in the very colour under it, or covered
            FAINT_LABELS.append((id(img), m.group(2).decode().strip(), (1.0, colour, colour)))
            continue
        under = [q for p, q in changed if q[3] >= 200]
        if len(under) * 2 < len(changed):
            continue  # on a see-through part: it lies on whatever the scene puts behind
        under.sort(key=relative_luminance)
        back = under[len(under) // 2]
        ratio = contrast_ratio(colour, back)
        if ratio < MIN_CONTRAST:
            FAINT_LABELS.append((id(img), m.group(2).decode().strip(), (ratio, back, colour)))


def vector_art():
    """The pictures drawn in SVG under tools/art/ (open them in any vector editor),
    each named after its file and rendered at its own size by librsvg's
    rsvg-convert (Debian's librsvg2-bin)."""
    out = {}
    for name in sorted(os.listdir(ART)):
        if not name.endswith(".svg"):
            continue
        with open(os.path.join(ART, name), "rb") as f:
            source = f.read()
        img = render_svg(source)
        check_svg_text_contrast(name, source, img)
        record_svg_lettering(source, img)
        out[name[:-4]] = img
    return out


def all_textures():
    """Every picture by folder, and the names of the items' pictures."""
    mate1 = {}
    item_pictures = items()
    for group in (item_pictures, walls(), furniture(), views(), vector_art()):
        for name, img in group.items():
            assert name not in mate1, name
            mate1[name] = img
    return {"mate1": mate1, "UI": ui()}, set(item_pictures)


def language_textures(code):
    """The pictures with a translated word, drawn again with the words of the
    table `code`, by folder ("zh-Hans/UI"). The SVG art has no such word (its
    lettering is a code or a maker's print), so it is not drawn again."""
    global SPOKEN
    SPOKEN = code
    try:
        drawn = {"mate1": {}, "UI": ui()}
        for group in (items(), walls(), furniture(), views()):
            drawn["mate1"].update(group)
    finally:
        SPOKEN = None
    worded = {picture for picture, _, _, _, key in LABELS if key}
    return {code + "/" + folder: {name: img for name, img in sorted(group.items()) if id(img) in worded}
            for folder, group in drawn.items()}


def base_name(name):
    """The texture a language's drawing stands for: "zh-Hans/UI/menu" is "UI/menu"."""
    parts = name.split("/")
    return "/".join(parts[1:]) if len(parts) > 2 else name


# No text on screen below 14 px at 1280 x 720 (the canvas is 1920 units wide). An
# item's picture is drawn 100 units wide in the bar; other pictures at the sizes of
# the scene nodes that show them.
MIN_TEXT_PX = 14
BAR_CELL = 100


def check_text_sizes(textures, item_names):
    shown = {}

    def walk(node):
        image = node.get("image") or {}
        if image.get("texture") and node.get("size"):
            shown.setdefault(image["texture"], []).append(node["size"])
        for child in node.get("children", []):
            walk(child)

    scenes = os.path.join(DEFAULT_OUT, "scenes")
    for name in sorted(os.listdir(scenes)):
        with open(os.path.join(scenes, name)) as f:
            for node in json.load(f).get("nodes", []):
                walk(node)
    for name in item_names:
        shown.setdefault("mate1/" + name, []).append([BAR_CELL, BAR_CELL])
    picture_of = picture_names(textures)
    small = set()
    for picture, text, size, _, _ in LABELS:
        if picture not in picture_of or not text:
            continue
        name, (w, h) = picture_of[picture]
        for dw, dh in shown.get(base_name(name), []):
            px = size * min(dw / w, dh / h) * 1280 / 1920
            if px < MIN_TEXT_PX:
                small.add("%s: \"%s\" is %.1f px tall where it is %gx%g units" % (name, text, px, dw, dh))
    if small:
        sys.exit("text too small to read at 1280 x 720:\n  " + "\n  ".join(sorted(small)))


def picture_names(textures):
    """Each drawn picture by its id (as LABELS and FAINT_LABELS name it): its
    texture name ("mate1/wall0") and its size in pixels."""
    return {id(img): (folder + "/" + name, img.size) for folder, group in textures.items() for name, img in group.items()}


def lettering_table(textures):
    """What tests/level/test_level_lettering.cpp measures on a phone: for every
    lettered picture its size in pixels and each word drawn in it with its font
    size in the picture's pixels; words that are no text to be read carry the
    reason as "mark"."""
    picture_of = picture_names(textures)
    table = {}
    for picture, text, size, mark, key in LABELS:
        if picture not in picture_of or not text.strip():
            continue
        name, (w, h) = picture_of[picture]
        entry = table.setdefault(name, {"width": w, "height": h, "letters": []})
        word = {"text": text, "px": round(size, 2)}
        if key:
            word["key"] = key
        if mark:
            word["mark"] = mark
        entry["letters"].append(word)
    return (json.dumps(table, indent=1, sort_keys=True) + "\n").encode()


def check_contrast(textures):
    picture_of = {picture: name for picture, (name, _) in picture_names(textures).items()}
    faint = []
    for picture, text, (ratio, back, colour) in FAINT_LABELS:
        hex_ = lambda c: "#%02x%02x%02x" % tuple(int(round(v)) for v in c[:3])
        faint.append("%s: \"%s\" in %s on %s is %.2f : 1 (at least %.1f : 1)"
                     % (picture_of.get(picture, "a picture"), text, hex_(colour), hex_(back), ratio, MIN_CONTRAST))
    if faint:
        sys.exit("text too faint to read against its picture:\n  " + "\n  ".join(sorted(faint)))


def remove_stale(folder, code, textures):
    """Removes a language's drawings of pictures that no longer have its words:
    the game would draw them in place of the English ones."""
    for root, _, files in os.walk(folder):
        sub = os.path.relpath(root, folder).replace(os.sep, "/")
        for name in files:
            if name.endswith(".png") and name[:-4] not in textures.get(code + "/" + sub, {}):
                os.remove(os.path.join(root, name))


def write_sounds(out):
    snd = sounds()
    snd["music_loop"] = music()
    check_headroom({k: v for k, v in snd.items() if k != "music_loop"}, snd["music_loop"])
    for name, samples in sorted(snd.items()):
        write(os.path.join(out, "sounds", name + ".wav"), wav_bytes(samples))
    return len(snd)


def main():
    args = sys.argv[1:]
    # --sounds: only the sounds, --textures: only the pictures (quick, for checking
    # that the shipped ones are current)
    only_sounds = "--sounds" in args
    only_textures = "--textures" in args
    args = [a for a in args if a not in ("--sounds", "--textures")]
    out = args[0] if args else DEFAULT_OUT
    if only_sounds:
        print("wrote %d sounds under %s" % (write_sounds(out), os.path.normpath(out)))
        return
    count = 0
    textures, item_pictures = all_textures()
    for code in other_languages():
        textures.update(language_textures(code))
    check_text_sizes(textures, item_pictures)
    check_contrast(textures)
    for folder, pictures in textures.items():
        for name, img in sorted(pictures.items()):
            write(os.path.join(out, "textures", folder, name + ".png"), png_bytes(img))
            count += 1
    for code in other_languages():
        remove_stale(os.path.join(out, "textures", code), code, textures)
    write(os.path.join(out, "textures", "lettering.json"), lettering_table(textures))
    if only_textures:
        print("wrote %d textures under %s" % (count, os.path.normpath(out)))
        return
    sound_count = write_sounds(out)
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
    with open(FONT, "rb") as f:
        write(os.path.join(out, "fonts", "DejaVuSans.ttf"), f.read())
    print("wrote %d textures, %d sounds and the font under %s" % (count, sound_count, os.path.normpath(out)))


if __name__ == "__main__":
    main()
