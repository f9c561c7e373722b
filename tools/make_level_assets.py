#!/usr/bin/python3
# Draws every picture of the Night Café (flat shapes, icons, labels) and synthesises its
# sound effects and music loop. Needs Debian's python3-pil and fonts-dejavu-core.
"""Writes assets/textures/mate1/*.png, assets/textures/UI/*.png, assets/sounds/*.wav and
assets/fonts/DejaVuSans.ttf. The output is the same, byte for byte, on every run: no
time stamps, fixed seeds. The game uses the committed files; run this only to change
them: /usr/bin/python3 tools/make_level_assets.py [ASSET_DIR]"""

import io
import math
import os
import random
import struct
import sys
import wave

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "assets")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT = os.path.join(FONT_DIR, "DejaVuSans.ttf")
FONT_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")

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
GREEN = (72, 170, 92, 255)
BLUE = (64, 112, 208, 255)
YELLOW = (240, 204, 64, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
GLOW = (255, 236, 150, 255)

_fonts = {}


def font(size, bold=False):
    key = (size, bold)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(FONT_BOLD if bold else FONT, size)
    return _fonts[key]


def canvas(w, h, fill=CLEAR):
    img = Image.new("RGBA", (w, h), fill)
    return img, ImageDraw.Draw(img)


def label(d, xy, text, size=28, fill=INK, bold=False, anchor="mm"):
    d.text(xy, text, font=font(size, bold), fill=fill, anchor=anchor, align="center")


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


def star(d, cx, cy, r, fill):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(pts, fill=fill, outline=INK)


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


SYMBOLS = {
    "moon": lambda d, x, y, r: moon(d, x, y, r, CREAM, BRASS),
    "star": lambda d, x, y, r: star(d, x, y, r, CREAM),
    "sun": lambda d, x, y, r: sun(d, x, y, r, CREAM),
    "heart": lambda d, x, y, r: heart(d, x, y, r, RED),
    "cup": lambda d, x, y, r: cup(d, x, y, r, CREAM),
}


# ---- item icons (256 x 256 cards: they are also the close-up pictures) ----

def item_card(title, draw_fn, fill=CREAM):
    img, d = card(256, 256, fill)
    draw_fn(d)
    if title:
        label(d, (128, 226), title, 22, bold=True)
    return img


def page(lines, fill=(250, 246, 230, 255), torn=False):
    img, d = card(256, 256, fill)
    if torn:
        pts = [(2, 200)] + [(12 + i * 24, 200 + (9 if i % 2 else -9)) for i in range(11)] + [(254, 200), (254, 254), (2, 254)]
        d.polygon(pts, fill=CLEAR)
    y = 48
    for text in lines:
        label(d, (128, y), text, 24, bold=True)
        y += 40
    return img


def items():
    out = {}
    out["screwdriver"] = item_card("SCREWDRIVER", lambda d: (
        d.rounded_rectangle((40, 96, 130, 146), radius=16, fill=RED, outline=INK, width=4),
        d.rectangle((130, 112, 210, 130), fill=STEEL, outline=INK, width=3),
        d.polygon([(210, 112), (226, 121), (210, 130)], fill=STEEL, outline=INK)))
    out["battery"] = item_card("BATTERY", lambda d: (
        d.rounded_rectangle((56, 80, 186, 160), radius=10, fill=GREEN, outline=INK, width=4),
        d.rectangle((186, 104, 204, 136), fill=STEEL, outline=INK, width=3),
        label(d, (121, 120), "+  -", 34, bold=True)))
    out["flashlight_off"] = item_card("FLASHLIGHT", lambda d: (
        d.rounded_rectangle((40, 100, 160, 140), radius=10, fill=STEEL, outline=INK, width=4),
        d.polygon([(160, 92), (204, 76), (204, 164), (160, 148)], fill=STEEL, outline=INK)))
    out["flashlight_on"] = item_card("FLASHLIGHT (ON)", lambda d: (
        d.polygon([(204, 76), (254, 40), (254, 200), (204, 164)], fill=GLOW),
        d.rounded_rectangle((40, 100, 160, 140), radius=10, fill=STEEL, outline=INK, width=4),
        d.polygon([(160, 92), (204, 76), (204, 164), (160, 148)], fill=YELLOW, outline=INK)))
    out["note_p1"] = page(["A torn note.", "", "Turn it over", "in the close-up."], torn=True)
    out["note_p2"] = page(["The coffee", "here is strong.", "So is the", "briefcase lock."], torn=True)
    out["note_p3"] = page(["The word is", "", "M O K A"], torn=True)
    out["coin"] = item_card("COIN", lambda d: (
        d.ellipse((68, 48, 188, 168), fill=BRASS, outline=INK, width=5),
        label(d, (128, 108), "1", 64, bold=True)))
    out["receipt_front"] = page(["NIGHT CAFE", "TABLE 7", "2 x MOKA", "REGISTER 7315"], fill=(255, 255, 250, 255))
    out["receipt_back"] = page(["(on the back)", "", "SAFE", "5  8  2"], fill=(255, 255, 250, 255))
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
        label(d, (128, 120), "10A", 28, bold=True)))
    for name, sym, colour, title in (("item2", "moon", BRASS, "MOON KEY"), ("item4", "star", (200, 200, 210, 255), "STAR KEY"),
                                     ("item7", "sun", (230, 150, 60, 255), "SUN KEY"), ("item8", "heart", (230, 200, 200, 255), "HEART KEY")):
        out[name] = item_card(title, lambda d, s=sym, c=colour: key_icon(d, 128, 112, 96, c, s))
    return out


# ---- the walls (960 x 470, drawn at 1920 x 940) ----

def wall_base(fill, floor, title):
    img, d = canvas(960, 470, fill)
    d.rectangle((0, 380, 960, 470), fill=floor)
    label(d, (480, 22), title, 22, fill=(255, 255, 255, 160))
    return img, d


def walls():
    out = {}
    img, d = wall_base((118, 74, 64, 255), WOOD_DARK, "THE COUNTER")
    d.rectangle((60, 250, 900, 390), fill=WOOD, outline=INK, width=4)
    out["wall0"] = img
    img, d = wall_base((70, 96, 90, 255), WOOD_DARK, "THE SHELVES")
    for y in (150, 260, 360):
        d.rectangle((40, y, 920, y + 14), fill=WOOD, outline=INK, width=3)
    out["wall1"] = img
    img, d = wall_base((64, 74, 110, 255), WOOD_DARK, "THE WINDOW")
    d.rectangle((600, 60, 900, 250), fill=NIGHT, outline=INK, width=6)
    d.line((750, 60, 750, 250), fill=INK, width=5)
    d.line((600, 155, 900, 155), fill=INK, width=5)
    for x, y in ((640, 90), (820, 110), (700, 200), (860, 210)):
        d.ellipse((x - 3, y - 3, x + 3, y + 3), fill=CREAM)
    d.rectangle((60, 300, 540, 330), fill=WOOD, outline=INK, width=4)
    out["wall2"] = img
    img, d = wall_base((96, 60, 80, 255), WOOD_DARK, "THE DOOR")
    out["wall3"] = img
    return out


# ---- furniture and hotspots ----

def box(w, h, fill, title="", size=24, outline=INK, text_fill=INK, radius=12):
    img, d = card(w, h, fill, outline=outline, radius=radius)
    if title:
        label(d, (w // 2, h // 2), title, size, fill=text_fill, bold=True)
    return img


def furniture():
    out = {}
    # Wall0
    img, d = card(220, 260, (180, 40, 40, 255))
    d.rectangle((40, 40, 180, 120), fill=INK)
    label(d, (110, 80), "ESPRESSO", 20, fill=CREAM, bold=True)
    d.rectangle((90, 150, 130, 200), fill=STEEL, outline=INK, width=3)
    out["coffee_machine"] = img
    img, d = card(220, 200, (90, 90, 100, 255))
    d.rectangle((30, 24, 190, 70), fill=(30, 40, 30, 255))
    label(d, (110, 47), "- - - -", 24, fill=GREEN)
    for i in range(3):
        for j in range(4):
            d.rectangle((34 + j * 40, 86 + i * 34, 62 + j * 40, 110 + i * 34), fill=CREAM, outline=INK)
    out["register"] = img
    img, d = canvas(140, 180)
    d.polygon([(20, 20), (120, 20), (110, 170), (30, 170)], fill=(200, 230, 240, 140), outline=INK)
    label(d, (70, 60), "TIPS", 22, bold=True)
    for x, y in ((50, 140), (80, 150), (95, 128)):
        d.ellipse((x - 12, y - 12, x + 12, y + 12), fill=BRASS, outline=INK)
    out["tipjar"] = img
    img, d = canvas(200, 120)
    d.polygon([(10, 90), (40, 20), (190, 60), (170, 110)], fill=(200, 230, 240, 140), outline=INK)
    out["tipjar_tipped"] = img
    img, d = card(420, 300, BOARD, outline=WOOD, width=10)
    label(d, (210, 30), "TODAY", 26, fill=CHALK, bold=True)
    out["menu_board"] = img
    out["chalk_hint"] = text_strip("Look at the painting", 360, 40, CLEAR, CHALK, 24)
    out["btn_coffee"] = box(110, 50, BOARD, "COFFEE", 18, outline=CHALK, text_fill=CHALK)
    out["btn_keys"] = box(110, 50, BOARD, "KEYS", 18, outline=CHALK, text_fill=CHALK)
    out["btn_power"] = box(110, 50, BOARD, "POWER", 18, outline=CHALK, text_fill=CHALK)
    out["btn_wipe"] = box(110, 50, (70, 90, 80, 255), "WIPE", 18, outline=CHALK, text_fill=CHALK)
    img, d = card(200, 120, (252, 250, 244, 255))
    d.line((30, 40, 170, 40), fill=(220, 220, 220, 255), width=3)
    d.line((30, 70, 170, 70), fill=(220, 220, 220, 255), width=3)
    out["napkin"] = img
    img, d = canvas(200, 120)
    d.ellipse((40, 20, 160, 100), fill=(150, 100, 60, 200), outline=INK, width=3)
    label(d, (100, 60), "POUR", 24, fill=CREAM, bold=True)
    out["pour_spot"] = img
    # Wall1
    img, d = card(220, 150, (100, 70, 40, 255))
    d.rectangle((80, 10, 140, 30), fill=INK)
    d.rectangle((90, 60, 130, 90), fill=BRASS, outline=INK, width=3)
    out["briefcase"] = img
    img, d = card(220, 150, (100, 70, 40, 255))
    d.rectangle((10, 10, 210, 60), fill=(60, 40, 24, 255))
    out["briefcase_open"] = img
    img, d = card(260, 200, WOOD)
    d.line((130, 10, 130, 190), fill=INK, width=4)
    d.ellipse((110, 90, 124, 104), fill=BRASS)
    d.ellipse((136, 90, 150, 104), fill=BRASS)
    out["cabinet_closed"] = img
    img, d = card(260, 200, WOOD_DARK)
    out["cabinet_open"] = img
    out["cabinet_label"] = text_strip("OPEN", 120, 36, CLEAR, CREAM, 24)
    img, d = card(300, 200, (236, 224, 196, 255), outline=BRASS, width=10)
    for i, direction in enumerate((2, 1, 3, 0)):
        arrow_shape(d, 50 + i * 67, 100, 26, direction, RED)
    out["painting_arrows"] = img
    img, d = card(200, 260, (230, 210, 170, 255))
    label(d, (100, 60), "LIVE", 30, bold=True)
    label(d, (100, 110), "MUSIC", 30, bold=True)
    label(d, (100, 170), "every night", 18)
    out["poster_a"] = img
    img, d = card(200, 260, (230, 210, 170, 255))
    label(d, (100, 34), "OUR TUNE", 22, bold=True)
    for i, colour in enumerate((BLUE, RED, YELLOW, GREEN)):
        x = 40 + i * 40
        y = 150 - (i % 2) * 30
        d.ellipse((x - 14, y - 10, x + 14, y + 10), fill=colour, outline=INK, width=2)
        d.line((x + 12, y, x + 12, y - 60), fill=INK, width=3)
    label(d, (100, 220), "1  2  3  4", 20)
    out["poster_b"] = img
    img, d = canvas(40, 40)
    d.ellipse((6, 6, 34, 34), fill=RED, outline=INK, width=3)
    out["poster_pin"] = img
    out["poster_flip"] = box(120, 44, CREAM, "FLIP", 20)
    img, d = canvas(200, 80)
    d.rounded_rectangle((10, 20, 190, 60), radius=16, outline=(200, 190, 170, 200), width=4)
    out["dust_outline"] = img
    img, d = canvas(320, 90, (10, 10, 20, 220))
    label(d, (160, 45), "too dark to see", 22, fill=(120, 120, 140, 255))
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
    out["lamp_switch"] = box(80, 50, CREAM, "ON", 20)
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
    img, d = card(200, 200, (120, 120, 130, 255))
    for i in range(3):
        for j in range(3):
            d.rectangle((30 + j * 50, 30 + i * 50, 70 + j * 50, 70 + i * 50), fill=(90, 90, 100, 255), outline=INK)
    out["panel_closed"] = img
    img, d = canvas(240, 240)
    d.ellipse((0, 0, 240, 240), fill=(255, 250, 200, 110))
    out["panel_light"] = img
    img, d = card(200, 200, (40, 40, 48, 255))
    out["panel_open"] = img
    img, d = canvas(180, 260)
    d.ellipse((40, 10, 140, 130), fill=(230, 226, 216, 255), outline=INK, width=4)
    d.rectangle((60, 120, 120, 170), fill=(230, 226, 216, 255), outline=INK, width=3)
    d.rectangle((20, 170, 160, 250), fill=(200, 196, 186, 255), outline=INK, width=4)
    label(d, (90, 210), "0-7", 26, bold=True)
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
    label(d, (150, 260), "EXIT", 40, fill=GLOW, bold=True)
    out["door_open"] = img
    img, d = card(120, 160, STEEL)
    for i in range(4):
        d.rectangle((20 + (i % 2) * 50, 20 + (i // 2) * 70, 50 + (i % 2) * 50, 60 + (i // 2) * 70), fill=INK)
    out["door_lock"] = img
    img, d = card(100, 140, (120, 120, 130, 255))
    d.ellipse((70, 60, 84, 74), fill=INK)
    out["door_panel_closed"] = img
    img, d = card(100, 140, (40, 40, 48, 255))
    d.line((20, 30, 80, 110), fill=RED, width=4)
    d.line((80, 30, 20, 110), fill=BLUE, width=4)
    out["door_panel_open"] = img
    img, d = card(220, 300, (150, 60, 120, 255), radius=60)
    d.rectangle((40, 60, 180, 150), fill=(60, 30, 50, 255), outline=INK, width=3)
    for i, c in enumerate((RED, GREEN, BLUE, YELLOW)):
        d.ellipse((40 + i * 38, 200, 68 + i * 38, 228), fill=c, outline=INK)
    label(d, (110, 270), "JUKEBOX", 22, fill=CREAM, bold=True)
    out["jukebox"] = img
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
        d.ellipse((x - 16, y - 16, x + 16, y + 16), fill=GLOW, outline=INK)
        label(d, (x, y), str(i + 1), 20, bold=True)
    out["jukebox_lit"] = img
    img, d = card(200, 240, (110, 110, 120, 255))
    d.rectangle((30, 30, 170, 210), fill=(80, 80, 90, 255), outline=INK, width=3)
    label(d, (100, 120), "FUSES", 24, fill=CREAM, bold=True)
    out["fusebox"] = img
    img, d = card(200, 200, BRASS)
    d.ellipse((70, 70, 130, 130), fill=INK)
    label(d, (100, 170), "SAFE", 22, bold=True)
    out["safe_closed"] = img
    img, d = card(200, 200, (60, 60, 70, 255))
    out["safe_open"] = img
    img, d = card(180, 120, CREAM)
    label(d, (90, 30), "the bust", 20)
    label(d, (90, 56), "remembers", 20)
    label(d, (90, 92), "6  1  5", 30, bold=True)
    out["safe_card"] = img
    out["power_off"] = text_strip("NO POWER", 200, 50, (60, 20, 20, 255), (255, 140, 140, 255), 24)
    out["power_on"] = text_strip("POWER", 200, 50, (20, 60, 20, 255), (150, 255, 150, 255), 24)
    out["power_flash"] = text_strip("POWER ON", 600, 120, (20, 40, 20, 220), GLOW, 60)
    return out


def text_strip(text, w, h, fill, colour, size):
    img, d = canvas(w, h, fill)
    label(d, (w // 2, h // 2), text, size, fill=colour, bold=True)
    return img


# ---- puzzle views ----

def views():
    out = {}
    img, d = card(700, 430, (60, 50, 60, 250), outline=BRASS, width=8, radius=24)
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
    out["disk_button"] = box(110, 60, STEEL, "TURN", 22)
    out["safe_handle"] = box(160, 70, BRASS, "OPEN", 28)
    out["grid_mark"] = box(130, 130, (250, 240, 190, 255), radius=20)
    out["grid_base"] = box(130, 130, (70, 70, 80, 255), radius=20)
    for digit in range(10):
        out["key_%d" % digit] = box(100, 90, CREAM, str(digit), 44)
    out["key_enter"] = box(210, 90, GREEN, "ENTER", 34)
    for name, colour in (("pad_red", RED), ("pad_green", GREEN), ("pad_blue", BLUE), ("pad_yellow", YELLOW)):
        out[name] = box(140, 140, colour, radius=70)
    img, d = canvas(140, 140)
    d.ellipse((6, 6, 134, 134), fill=(255, 255, 255, 200), outline=WHITE, width=8)
    out["pad_flash"] = img
    img, d = canvas(60, 60)
    d.ellipse((6, 6, 54, 54), fill=GLOW, outline=INK, width=3)
    out["jukebox_light"] = img
    out["coin_slot"] = box(120, 160, (60, 60, 70, 255), "COIN", 22, text_fill=BRASS)
    out["plug_out"] = box(160, 70, (90, 90, 100, 255), "PLUG IN", 24, text_fill=CREAM)
    out["plug_in"] = box(160, 70, GREEN, "PLUGGED", 24)
    out["fuse_socket"] = box(180, 90, (40, 40, 48, 255), "socket", 22, text_fill=STEEL)
    img, d = card(180, 90, (40, 40, 48, 255))
    d.rounded_rectangle((30, 20, 150, 70), radius=12, fill=(230, 230, 210, 255), outline=INK, width=3)
    out["fuse_in"] = img
    img, d = card(260, 160, (250, 250, 230, 255))
    label(d, (130, 28), "WIRES", 22, bold=True)
    for i, (name, colour) in enumerate((("BLUE", BLUE), ("WHITE", WHITE), ("RED", RED))):
        d.rectangle((20, 56 + i * 32, 70, 76 + i * 32), fill=colour, outline=INK)
        label(d, (150, 66 + i * 32), "%d  %s" % (i + 1, name), 20, bold=True)
    out["fuse_sticker"] = img
    out["wire_wheel"] = box(200, 90, (40, 40, 48, 255), outline=STEEL)
    out["bust_wheel"] = box(110, 110, (230, 226, 216, 255))
    for name, key in (("slot2", "moon"), ("slot4", "star"), ("slot7", "sun"), ("slot8", "heart")):
        img, d = card(130, 130, (250, 240, 190, 255))
        SYMBOLS[key](d, 65, 65, 44)
        out[name] = img
    out["slot_base"] = box(130, 130, (40, 40, 48, 255))
    img, d = card(560, 100, STEEL)
    for i, key in enumerate(("sun", "moon", "heart", "star")):
        SYMBOLS[key](d, 70 + i * 140, 50, 32)
    out["door_symbols"] = img
    out["door_unlocked"] = text_strip("UNLOCKED", 300, 60, (20, 60, 20, 255), (150, 255, 150, 255), 30)
    # The coffee machine, up close
    out["tank_lid"] = box(200, 70, STEEL, "TANK LID", 22)
    out["tank_hole"] = box(200, 70, (40, 60, 80, 255), "pour water", 22, text_fill=CREAM)
    out["water_pic"] = box(200, 120, (120, 180, 230, 255), "WATER", 26)
    out["cup_flap"] = box(200, 70, STEEL, "CUP FLAP", 22)
    out["cup_place"] = box(200, 70, (40, 40, 48, 255), "place the cup", 20, text_fill=CREAM)
    img, d = canvas(200, 160)
    cup(d, 90, 86, 60, WHITE)
    out["cup_pic"] = img
    img, d = canvas(200, 160)
    cup(d, 90, 86, 60, WHITE, coffee=True)
    out["full_cup"] = img
    out["ready_pic"] = text_strip("READY TO BREW", 300, 50, (20, 40, 20, 255), (150, 255, 150, 255), 24)
    out["brew_btn"] = box(200, 80, RED, "BREW", 34, text_fill=CREAM)
    out["brew_ok"] = text_strip("BREWING", 200, 40, (20, 40, 20, 255), GLOW, 22)
    out["no_water"] = text_strip("NO WATER", 200, 40, (60, 20, 20, 255), (255, 150, 150, 255), 22)
    img, d = canvas(40, 120)
    d.rectangle((14, 0, 26, 120), fill=(96, 58, 30, 255))
    out["coffee_stream"] = img
    out["take_cup"] = box(200, 70, CREAM, "TAKE CUP", 24)
    out["coffee_taken"] = text_strip("ENJOY", 200, 40, CLEAR, CREAM, 22)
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
    out["close"] = box(80, 80, RED, "X", 40, text_fill=CREAM, radius=40)
    out["back"] = box(140, 70, (90, 90, 100, 255), "BACK", 28, text_fill=CREAM)
    out["assemble"] = box(200, 70, GREEN, "COMBINE", 26)
    out["turn"] = box(160, 60, CREAM, "TURN", 26)
    img, d = canvas(100, 200)
    d.polygon([(80, 20), (20, 100), (80, 180)], fill=(255, 255, 255, 200), outline=INK)
    out["arrow_left"] = img
    img, d = canvas(100, 200)
    d.polygon([(20, 20), (80, 100), (20, 180)], fill=(255, 255, 255, 200), outline=INK)
    out["arrow_right"] = img
    out["menu"] = box(140, 70, (90, 90, 100, 255), "MENU", 28, text_fill=CREAM)
    out["next"] = box(200, 80, BRASS, "NEXT", 34)
    out["intro_panel"] = box(1200, 600, (20, 18, 30, 240), outline=BRASS, radius=30)
    out["no_target"] = box(8, 8, CLEAR, outline=CLEAR)
    out["loading"] = box(480, 270, (10, 10, 16, 235), outline=CLEAR, radius=4)
    out["network_error"] = box(600, 140, (160, 30, 30, 255), "NO CONNECTION", 40, text_fill=CREAM)
    out["signal_bar"] = box(30, 80, CREAM, radius=6)
    out["curtain"] = box(64, 36, (0, 0, 0, 255), outline=(0, 0, 0, 255), radius=1)
    out["congrats"] = box(1000, 240, BRASS, "YOU ESCAPED!", 80)
    img, d = canvas(960, 540, NIGHT)
    for i in range(40):
        rnd = random.Random(i)
        x, y = rnd.randrange(960), rnd.randrange(300)
        d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=CREAM)
    d.rectangle((0, 380, 960, 540), fill=(40, 30, 36, 255))
    d.rectangle((300, 200, 660, 380), fill=(118, 74, 64, 255), outline=INK, width=6)
    d.rectangle((440, 260, 520, 380), fill=WOOD, outline=INK, width=4)
    d.rectangle((330, 230, 420, 320), fill=GLOW, outline=INK, width=4)
    d.rectangle((540, 230, 630, 320), fill=GLOW, outline=INK, width=4)
    out["title"] = img
    for name, text in (("btn_new", "NEW GAME"), ("btn_continue", "CONTINUE"), ("btn_settings", "SETTINGS"),
                       ("btn_more", "MORE GAMES"), ("btn_privacy", "PRIVACY"), ("btn_save", "SAVE")):
        out[name] = box(320, 90, CREAM, text, 34)
    out["sound_on"] = box(100, 100, GREEN, "ON", 30, radius=50)
    out["sound_off"] = box(100, 100, RED, "OFF", 30, text_fill=CREAM, radius=50)
    out["panel"] = box(1000, 700, (40, 34, 50, 245), outline=BRASS, radius=30)
    out["more_entry"] = box(800, 120, CREAM, radius=16)
    for i, colour in enumerate((BLUE, GREEN, RED)):
        img, d = card(100, 100, colour, radius=20)
        star(d, 50, 50, 34, CREAM) if i == 0 else (sun(d, 50, 50, 36, CREAM) if i == 1 else heart(d, 50, 54, 34, CREAM))
        out["game_icon_%d" % i] = img
    return out


# ---- sounds ----

RATE = 22050


def tone(freq, seconds, volume=0.5, shape="sine", decay=6.0, attack=0.005):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        phase = (freq * t) % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * phase)
        elif shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        elif shape == "triangle":
            v = 4 * abs(phase - 0.5) - 1
        else:
            v = 2 * phase - 1
        env = min(1.0, t / attack) * math.exp(-decay * t)
        out.append(v * env * volume)
    return out


def noise(seconds, volume=0.4, decay=20.0, seed=1, smooth=0.0):
    rnd = random.Random(seed)
    n = int(RATE * seconds)
    out, last = [], 0.0
    for i in range(n):
        t = i / RATE
        v = rnd.uniform(-1, 1)
        last = smooth * last + (1 - smooth) * v
        out.append(last * volume * math.exp(-decay * t))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def seq(*parts, gap=0.0):
    out = []
    for p in parts:
        out.extend(p)
        out.extend([0.0] * int(RATE * gap))
    return out


def sweep(f0, f1, seconds, volume=0.4, decay=3.0):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (i / n)
        phase += f / RATE
        out.append(math.sin(2 * math.pi * phase) * volume * math.exp(-decay * t) * min(1.0, t / 0.005))
    return out


def chime(freqs, step=0.09, length=0.35, volume=0.35):
    return mix(*[[0.0] * int(RATE * step * i) + tone(f, length, volume, "sine", 7) for i, f in enumerate(freqs)])


def sounds():
    s = {}
    s["sfx00_unmute"] = chime([660, 880])
    s["sfx01_pickup"] = chime([523, 659, 784], step=0.06)
    s["sfx02_back"] = sweep(700, 350, 0.18, 0.4, 8)
    s["sfx03_knock"] = seq(noise(0.08, 0.7, 40, 3, 0.85), noise(0.08, 0.7, 40, 4, 0.85), gap=0.07)
    s["sfx04_creak"] = sweep(180, 320, 0.35, 0.3, 2)
    s["sfx05_success"] = chime([523, 659, 784, 1047], step=0.08, length=0.5)
    s["sfx06_chalk"] = noise(0.2, 0.35, 10, 6, 0.2)
    s["sfx07_pour"] = noise(0.6, 0.3, 2, 7, 0.9)
    s["sfx08_switch"] = mix(noise(0.03, 0.8, 80, 8, 0.5), tone(1800, 0.04, 0.2, "square", 60))
    s["sfx09_coin"] = mix(tone(1568, 0.4, 0.3, "sine", 6), tone(2093, 0.4, 0.2, "sine", 8))
    s["sfx10_page"] = noise(0.25, 0.3, 12, 10, 0.6)
    s["sfx11_fanfare"] = seq(tone(523, 0.15, 0.4, "square", 3), tone(659, 0.15, 0.4, "square", 3),
                             tone(784, 0.15, 0.4, "square", 3), tone(1047, 0.5, 0.4, "square", 2))
    s["sfx12_click"] = mix(tone(1200, 0.05, 0.35, "square", 50), noise(0.02, 0.3, 100, 12, 0.3))
    spare = [330, 370, 392, 415, 440, 494, 554, 587, 622, 698, 740, 831, 932]
    idx = [13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26]
    for i, f in zip(idx, spare):
        shape = ("sine", "triangle", "square")[i % 3]
        s["sfx%02d_tone" % i] = tone(f, 0.2 + (i % 4) * 0.05, 0.3, shape, 8)
    s["sfx22_settings"] = chime([784, 659], step=0.07)
    s["sfx27_unlock"] = seq(mix(noise(0.06, 0.6, 50, 27, 0.7), tone(220, 0.1, 0.3, "square", 20)),
                            chime([392, 523, 659, 784], step=0.07, length=0.45), gap=0.05)
    return s


def music():
    """A four-bar loop: a bass line and a soft melody, 8 seconds at 120 bpm."""
    beat = 0.5
    bass = [110, 110, 147, 147, 131, 131, 98, 98] * 2
    melody = [440, 494, 523, 587, 523, 494, 440, 392, 440, 523, 587, 659, 587, 523, 494, 440]
    n = int(RATE * beat * 16)
    out = [0.0] * n
    for i, f in enumerate(bass):
        start = int(RATE * beat * i)
        for j, v in enumerate(tone(f, beat, 0.25, "triangle", 2)):
            if start + j < n:
                out[start + j] += v
    for i, f in enumerate(melody):
        start = int(RATE * beat * i)
        for j, v in enumerate(tone(f, beat * 0.9, 0.12, "sine", 4)):
            if start + j < n:
                out[start + j] += v
    return out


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


def all_textures():
    mate1 = {}
    for group in (items(), walls(), furniture(), views()):
        for name, img in group.items():
            assert name not in mate1, name
            mate1[name] = img
    return {"mate1": mate1, "UI": ui()}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    count = 0
    for folder, textures in all_textures().items():
        for name, img in sorted(textures.items()):
            write(os.path.join(out, "textures", folder, name + ".png"), png_bytes(img))
            count += 1
    snd = sounds()
    snd["music_loop"] = music()
    for name, samples in sorted(snd.items()):
        write(os.path.join(out, "sounds", name + ".wav"), wav_bytes(samples))
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
    with open(FONT, "rb") as f:
        write(os.path.join(out, "fonts", "DejaVuSans.ttf"), f.read())
    print("wrote %d textures, %d sounds and the font under %s" % (count, len(snd), os.path.normpath(out)))


if __name__ == "__main__":
    main()
