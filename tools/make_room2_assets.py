#!/usr/bin/python3
# Draws every picture of room two, the Lighthouse, and synthesises its music, with
# the café's helpers (tools/make_level_assets.py: the SVG renderer, the PNG and WAV
# writers, the synthesiser's voices). Needs what that tool needs.
"""Usage: /usr/bin/python3 tools/make_room2_assets.py [--check] [ASSET_DIR]

Writes the SVG sources tools/art/room2/*.svg (open them in any vector editor; not
when another ASSET_DIR is given), their renderings assets/textures/mate1/r2_*.png, the music assets/sounds/r2_music_loop.wav and
the effects assets/sounds/r2_*.wav.
The output is the same, byte for byte, on every run. --check writes nothing and exits
1, naming the files, when what is committed differs from what the tool makes (a test).
No picture carries a word: what the room says in letters is a text element of its scene
(tools/build_room2.py), so every language reads it."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_level_assets as kit  # noqa: E402

HERE = kit.HERE
REPO = os.path.normpath(os.path.join(HERE, ".."))
ART = os.path.join(HERE, "art", "room2")

# ---- colours ----

NIGHT = "#141c33"
NIGHT_DEEP = "#0b1022"
SEA = "#1d3050"
FOG = "#8ea2b8"
LIME = "#e9e2cf"       # the whitewashed stone
LIME_SHADE = "#c9c0a8"
STONE = "#9a917e"
WOOD = "#7a5234"
WOOD_DARK = "#4e331f"
WOOD_LIGHT = "#a0714a"
BRASS = "#d6ac48"
BRASS_DARK = "#8d6a22"
BRASS_LIGHT = "#f1d488"
IRON = "#3a3f47"
INK = "#2b1d12"
PAPER = "#f4ead2"
PAPER_SHADE = "#dccfae"
GLOW = "#ffe9a8"
FLAME = "#ffb43c"
RED = "#c8372d"
GREEN = "#2f9e55"
BLUE = "#2f5fb8"
AMBER = "#f0a020"
WHITE = "#fbfbf6"
YELLOW = "#f2cc3a"
BLACK = "#1b1b1f"
COAT = "#27344f"


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def rect(x, y, w, h, fill, stroke=None, sw=0, rx=0, extra=""):
    s = '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"' % (x, y, w, h, rx, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
    return s + extra + "/>"


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    s = '<circle cx="%g" cy="%g" r="%g" fill="%s"' % (cx, cy, r, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
    return s + extra + "/>"


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=0, extra=""):
    s = '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"' % (cx, cy, rx, ry, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
    return s + extra + "/>"


def path(d, fill="none", stroke=None, sw=0, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"' % (stroke, sw)
    return s + extra + "/>"


def line(x1, y1, x2, y2, stroke, sw):
    return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
            % (x1, y1, x2, y2, stroke, sw))


def poly(points, fill, stroke=None, sw=0):
    s = '<polygon points="%s" fill="%s"' % (" ".join("%g,%g" % p for p in points), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (stroke, sw)
    return s + "/>"


def radial(name, stops):
    return ('<radialGradient id="%s">' % name
            + "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % s for s in stops)
            + "</radialGradient>")


def linear(name, stops, x2=0, y2=1):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%g" y2="%g">' % (name, x2, y2)
            + "".join('<stop offset="%g" stop-color="%s"/>' % s for s in stops) + "</linearGradient>")


def arrow_head(x1, y1, x2, y2, colour, size=18):
    """A filled head at (x2, y2) pointing away from (x1, y1)."""
    a = math.atan2(y2 - y1, x2 - x1)
    pts = [(x2, y2), (x2 - size * math.cos(a - 0.45), y2 - size * math.sin(a - 0.45)),
           (x2 - size * math.cos(a + 0.45), y2 - size * math.sin(a + 0.45))]
    return poly(pts, colour)


# ---- the pieces that come back in several pictures ----

def flag(letter, x, y, w, h, outline=INK):
    """The flag that stands for `letter` on the chart and on the ship's hoist (there
    outlined light, so a dark flag shows against the night)."""
    o = 'stroke="%s" stroke-width="%g"' % (outline, max(2, w / 40))
    if letter == "A":
        body = rect(x, y, w, h / 2, RED) + rect(x, y + h / 2, w, h / 2, WHITE)
    elif letter == "E":
        body = rect(x, y, w, h, BLUE) + circle(x + w / 2, y + h / 2, h * 0.28, YELLOW)
    elif letter == "L":
        body = (rect(x, y, w / 2, h / 2, YELLOW) + rect(x + w / 2, y, w / 2, h / 2, BLACK)
                + rect(x, y + h / 2, w / 2, h / 2, BLACK) + rect(x + w / 2, y + h / 2, w / 2, h / 2, YELLOW))
    elif letter == "S":
        body = rect(x, y, w, h, WHITE) + rect(x + w * 0.32, y + h * 0.28, w * 0.36, h * 0.44, BLUE)
    elif letter == "T":
        body = rect(x, y, w / 3, h, RED) + rect(x + w / 3, y, w / 3, h, WHITE) + rect(x + 2 * w / 3, y, w / 3, h, BLUE)
    elif letter == "W":
        body = (rect(x, y, w, h, GREEN)
                + poly([(x, y + h * 0.75), (x + w * 0.75, y), (x + w, y), (x + w, y + h * 0.25), (x + w * 0.25, y + h),
                        (x, y + h)], WHITE))
    else:
        raise ValueError(letter)
    return body + '<rect x="%g" y="%g" width="%g" height="%g" fill="none" %s/>' % (x, y, w, h, o)


def burner(cx, cy, s, oil=False, wick=False, flame=False):
    """The lamp's burner: a brass reservoir, its collar, a glass chimney."""
    out = ""
    if flame:
        out += ellipse(cx, cy - 78 * s, 40 * s, 70 * s, "url(#halo)")
    # the reservoir is glass: empty it is pale, full it glows amber
    out += path("M%g %g h%g l%g %g h%g z" % (cx - 60 * s, cy + 10 * s, 120 * s, -18 * s, 60 * s, -84 * s),
                AMBER if oil else "#d7e6ee", INK, 4 * s)
    if oil:
        out += path("M%g %g h%g" % (cx - 40 * s, cy + 30 * s, 60 * s), None, "#ffd27a", 6 * s)
    out += ellipse(cx, cy + 10 * s, 60 * s, 14 * s, BRASS_LIGHT, INK, 4 * s)
    out += rect(cx - 28 * s, cy - 12 * s, 56 * s, 22 * s, BRASS_DARK, INK, 4 * s, 4 * s)
    # the chimney
    out += path("M%g %g C%g %g %g %g %g %g L%g %g C%g %g %g %g %g %g z" % (
        cx - 24 * s, cy - 12 * s, cx - 44 * s, cy - 50 * s, cx - 20 * s, cy - 80 * s, cx - 18 * s, cy - 120 * s,
        cx + 18 * s, cy - 120 * s, cx + 20 * s, cy - 80 * s, cx + 44 * s, cy - 50 * s, cx + 24 * s, cy - 12 * s),
        "#cfe3ee", INK, 3 * s, ' fill-opacity="0.55"')
    if wick:
        out += rect(cx - 9 * s, cy - 40 * s, 18 * s, 30 * s, WHITE, INK, 3 * s, 3 * s)
    if flame:
        out += path("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g z" % (
            cx, cy - 100 * s, cx + 22 * s, cy - 70 * s, cx + 16 * s, cy - 44 * s, cx, cy - 40 * s,
            cx - 16 * s, cy - 44 * s, cx - 22 * s, cy - 70 * s, cx, cy - 100 * s), FLAME, "#d9701c", 2 * s)
    return out


def oilcan(cx, cy, s):
    return (path("M%g %g l%g %g" % (cx + 30 * s, cy - 40 * s, 80 * s, -70 * s), None, IRON, 10 * s)
            + path("M%g %g h%g l%g %g h%g z" % (cx - 60 * s, cy + 60 * s, 120 * s, -10 * s, -90 * s, -100 * s),
                   "#b3392f", INK, 5 * s)
            + ellipse(cx, cy - 30 * s, 50 * s, 16 * s, "#d0584a", INK, 5 * s)
            + rect(cx - 14 * s, cy - 52 * s, 28 * s, 20 * s, BRASS, INK, 4 * s)
            + path("M%g %g c%g %g %g %g %g %g" % (cx - 50 * s, cy - 10 * s, -50 * s, 0, -50 * s, 60 * s, 0, 60 * s),
                   None, IRON, 9 * s)
            + path("M%g %g q%g %g %g %g" % (cx - 30 * s, cy + 30 * s, 30 * s, 14 * s, 60 * s, 0), None, "#e47b6e",
                   5 * s))


def wick(cx, cy, s):
    return (path("M%g %g C%g %g %g %g %g %g" % (cx - 80 * s, cy + 50 * s, cx - 20 * s, cy + 70 * s, cx + 10 * s,
                                                 cy - 30 * s, cx + 70 * s, cy - 40 * s), None, INK, 30 * s)
            + path("M%g %g C%g %g %g %g %g %g" % (cx - 80 * s, cy + 50 * s, cx - 20 * s, cy + 70 * s, cx + 10 * s,
                                                   cy - 30 * s, cx + 70 * s, cy - 40 * s), None, WHITE, 22 * s)
            + path("M%g %g C%g %g %g %g %g %g" % (cx - 80 * s, cy + 50 * s, cx - 20 * s, cy + 70 * s, cx + 10 * s,
                                                   cy - 30 * s, cx + 70 * s, cy - 40 * s), None, PAPER_SHADE, 4 * s,
                   ' stroke-dasharray="6 10"'))


def drop(cx, cy, s, fill=AMBER):
    return path("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g z" % (
        cx, cy - 40 * s, cx + 30 * s, cy, cx + 30 * s, cy + 30 * s, cx, cy + 30 * s,
        cx - 30 * s, cy + 30 * s, cx - 30 * s, cy, cx, cy - 40 * s), fill, INK, 4 * s)


def plus(cx, cy, s):
    return line(cx - 22 * s, cy, cx + 22 * s, cy, INK, 8 * s) + line(cx, cy - 22 * s, cx, cy + 22 * s, INK, 8 * s)


def brass_ring(cx, cy, r, face=PAPER):
    return (circle(cx, cy, r, BRASS, INK, 5) + circle(cx, cy, r * 0.8, face, INK, 4)
            + path("M%g %g A%g %g 0 0 1 %g %g" % (cx - r * 0.62, cy - r * 0.5, r * 0.8, r * 0.8, cx + r * 0.4,
                                                    cy - r * 0.7), None, BRASS_LIGHT, 5))


def target(w, h):
    """A use target: a warm dashed glow that says 'here'."""
    defs = radial("g", [(0, GLOW, 0.75), (0.7, GLOW, 0.35), (1, GLOW, 0)])
    body = (ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, "url(#g)")
            + ellipse(w / 2, h / 2, w / 2 - 10, h / 2 - 10, "none", "#fff3c4", 6, ' stroke-dasharray="16 10"'))
    return svg(w, h, body, defs)


def book_page(body):
    """A page of the logbook, open on the desk: the binding on the left."""
    w = h = 480
    out = (rect(10, 20, 460, 440, PAPER_SHADE, INK, 6, 18) + rect(30, 30, 430, 420, PAPER, None, 0, 12)
           + rect(10, 20, 34, 440, WOOD_DARK, INK, 6, 12))
    for y in range(70, 450, 44):
        out += line(70, y, 440, y, "#e3d6b5", 2)
    return svg(w, h, out + body)


def page_recipe():
    """Page 1: burner, oil and wick make a flame."""
    return book_page(burner(115, 220, 0.75) + plus(190, 190, 1) + drop(255, 190, 1.1) + plus(320, 190, 1)
                     + wick(392, 190, 0.55)
                     + line(160, 280, 320, 280, INK, 8) + arrow_head(160, 280, 345, 280, INK, 30)
                     + burner(250, 395, 0.58, oil=True, wick=True, flame=True).replace("url(#halo)", GLOW))


def page_signal():
    """Page 2: the signal lantern and its four lights in order."""
    lantern = (rect(200, 60, 80, 110, BRASS, INK, 5, 10) + rect(215, 80, 50, 70, GLOW, INK, 4, 6)
               + path("M205 60 Q240 20 275 60", None, INK, 6))
    lights = ""
    for i, colour in enumerate([GREEN, RED, AMBER, WHITE]):
        x = 100 + i * 100
        lights += circle(x, 290, 34, colour, INK, 6)
        if i < 3:
            lights += line(x + 38, 290, x + 50, 290, INK, 6) + arrow_head(x + 38, 290, x + 64, 290, INK, 16)
    rays = "".join(line(240 + 70 * math.cos(a), 115 + 70 * math.sin(a), 240 + 100 * math.cos(a),
                        115 + 100 * math.sin(a), AMBER, 6) for a in (-0.3, 0.3, 2.84, 3.44))
    return book_page(lantern + rays + lights + line(110, 380, 380, 380, INK, 4))


def page_stars():
    """Page 3: nine stars and a path through five, from the ringed one."""
    def at(i):
        return 150 + (i % 3) * 110, 130 + (i // 3) * 110
    out = ""
    order = [2, 0, 4, 6, 8]
    for a, b in zip(order, order[1:]):
        (x1, y1), (x2, y2) = at(a), at(b)
        mx, my = x1 + (x2 - x1) * 0.78, y1 + (y2 - y1) * 0.78
        out += line(x1, y1, x2, y2, "#3a56a0", 7) + arrow_head(x1, y1, mx, my, "#3a56a0", 26)
    for i in range(9):
        x, y = at(i)
        out += path(star_path(x, y, 20 if i in order else 13), INK if i in order else "#a89b7c")
    x, y = at(2)
    out += circle(x, y, 36, "none", RED, 6)
    return book_page(out)


def star_path(cx, cy, r):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append("%g %g" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M" + " L".join(pts) + " z"


# ---- the walls (1920 x 940) ----

def wall_base(extra_defs=""):
    defs = (linear("lime", [(0, "#f1ebdb"), (1, "#d6cdb5")], 1, 0) + linear("floor", [(0, WOOD), (1, WOOD_DARK)])
            + extra_defs)
    out = rect(0, 0, 1920, 940, "url(#lime)")
    # the curve of a round room: soft shading at both sides, stone courses
    out += rect(0, 0, 200, 940, "#000", None, 0, 0, ' opacity="0.10"') + rect(1720, 0, 200, 940, "#000", None, 0, 0,
                                                                           ' opacity="0.10"')
    for y in range(60, 780, 90):
        out += line(0, y, 1920, y, LIME_SHADE, 2)
        for x in range((y // 90) % 2 * 120, 1920, 240):
            out += line(x, y, x, y + 90, LIME_SHADE, 2)
    out += rect(0, 0, 1920, 34, "#5b4a3a") + rect(0, 34, 1920, 10, BRASS_DARK)
    out += rect(0, 780, 1920, 160, "url(#floor)")
    for x in range(0, 1920, 160):
        out += line(x, 780, x - 60, 940, WOOD_DARK, 3)
    out += rect(0, 770, 1920, 14, BRASS, INK, 2)
    return out, defs


def wall0():
    out, defs = wall_base()
    # the desk along the wall, under the signal box
    out += rect(700, 610, 1060, 36, WOOD_LIGHT, INK, 4, 6) + rect(720, 646, 1020, 120, WOOD, INK, 4)
    out += rect(760, 670, 300, 70, WOOD_DARK, INK, 3, 4) + circle(910, 705, 9, BRASS, INK, 2)
    out += rect(1400, 670, 300, 70, WOOD_DARK, INK, 3, 4) + circle(1550, 705, 9, BRASS, INK, 2)
    # a barometer: a brass dial with one hand
    out += brass_ring(1060, 250, 90) + line(1060, 250, 1110, 200, INK, 6) + circle(1060, 250, 8, INK)
    for k in range(9):
        a = math.pi * (0.8 + 1.4 * k / 8)
        out += line(1060 + 58 * math.cos(a), 250 + 58 * math.sin(a), 1060 + 68 * math.cos(a),
                    250 + 68 * math.sin(a), INK, 3)
    # the shadow of the chest on the floor
    out += ellipse(490, 840, 200, 22, "#000", None, 0, ' opacity="0.25"')
    return svg(1920, 940, out, defs)


def wall1():
    defs = (linear("sky", [(0, NIGHT_DEEP), (0.55, NIGHT), (1, SEA)])
            + radial("moon", [(0, "#fdf6dc", 1), (0.45, "#f5e9be", 0.9), (1, "#f5e9be", 0)]))
    out, d = wall_base(defs)
    # the sea window: the night, the moon through fog, the waves
    out += rect(240, 50, 780, 560, WOOD_DARK, INK, 6, 8) + rect(270, 80, 720, 500, "url(#sky)")
    out += circle(880, 170, 90, "url(#moon)") + circle(880, 170, 34, "#fbf1cf")
    for k in range(6):
        y = 440 + k * 24
        out += path("M270 %d " % y + " ".join("q30 %d 60 0" % (-10 if (i + k) % 2 else 10) for i in range(12)),
                    None, "#3c5a86", 4)
    for k, (x, y, w) in enumerate([(300, 260, 300), (560, 340, 380), (330, 400, 260)]):
        out += rect(x, y, w, 24, FOG, None, 0, 12, ' opacity="0.35"')
    # one wide pane: the ship lies in it, in front of no glazing bar
    out += rect(230, 590, 800, 80, WOOD, INK, 5, 6) + rect(230, 590, 800, 16, WOOD_LIGHT, INK, 3, 6)
    # the chart table's chain from the ceiling
    out += line(1440, 44, 1440, 90, IRON, 6)
    # the table's legs, under the chart table's picture
    out += rect(1250, 740, 26, 60, WOOD_DARK, INK, 3) + rect(1604, 740, 26, 60, WOOD_DARK, INK, 3)
    out += ellipse(1440, 820, 240, 20, "#000", None, 0, ' opacity="0.25"')
    return svg(1920, 940, out, d)


def wall2():
    out, defs = wall_base()
    # the great lamp's plinth
    out += rect(460, 680, 500, 100, STONE, INK, 5, 6) + rect(440, 670, 540, 16, STONE, INK, 3, 4)
    # the coat's hook
    out += rect(1360, 210, 40, 16, BRASS, INK, 3, 4) + path("M1380 226 q0 30 -18 34", None, BRASS_DARK, 8)
    # a small round window onto the fog
    out += circle(1700, 300, 90, BRASS, INK, 6) + circle(1700, 300, 72, "#25365a", INK, 4)
    out += rect(1640, 290, 120, 18, FOG, None, 0, 9, ' opacity="0.5"')
    return svg(1920, 940, out, defs)


def wall3():
    out, defs = wall_base()
    # the doorway: a dark recess in the wall, under the door's picture
    out += rect(780, 260, 360, 520, "#3b3128", INK, 6, 10)
    # the fog bell on its bracket, and a bench under it
    out += rect(300, 160, 200, 20, IRON, INK, 3, 4) + line(400, 180, 400, 210, IRON, 8)
    out += path("M340 330 C340 250 360 210 400 210 C440 210 460 250 460 330 z", BRASS, INK, 5)
    out += rect(330, 322, 140, 16, BRASS_DARK, INK, 3, 6) + circle(400, 350, 12, BRASS_DARK, INK, 3)
    out += rect(260, 600, 320, 30, WOOD_LIGHT, INK, 4, 6) + rect(280, 630, 24, 150, WOOD_DARK, INK, 3)
    out += rect(536, 630, 24, 150, WOOD_DARK, INK, 3)
    # a coil of rope on the floor by the door
    for k in range(4):
        out += ellipse(1500, 800, 120 - k * 22, 34 - k * 6, "none", "#c8a870", 10)
    return svg(1920, 940, out, defs)


# ---- what stands on the walls ----

def flag_chart():
    w, h = 600, 380
    out = rect(6, 6, w - 12, h - 12, PAPER, WOOD_DARK, 12, 14) + rect(22, 22, w - 44, h - 44, "none", PAPER_SHADE, 3)
    for i, letter in enumerate(["A", "E", "L", "S", "T", "W"]):
        cx, cy = 300 - 190 + (i % 3) * 190, 90 + (i // 3) * 175
        out += line(cx - 70, cy - 46, cx - 70, cy + 48, INK, 4)  # the staff
        out += flag(letter, cx - 66, cy - 42, 132, 84)
    for x, y in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22)):
        out += circle(x, y, 8, BRASS, INK, 2)
    return svg(w, h, out)


def chest(open_):
    w, h = 340, 190
    if open_:
        out = (rect(20, 10, 300, 70, WOOD_DARK, INK, 5, 10) + rect(34, 20, 272, 50, "#2a1b10")  # the raised lid
               + rect(20, 80, 300, 100, WOOD, INK, 5, 8) + rect(34, 88, 272, 30, "#2a1b10")
               + rect(20, 80, 18, 100, BRASS, INK, 3) + rect(302, 80, 18, 100, BRASS, INK, 3))
    else:
        out = (path("M20 70 Q170 0 320 70 z", WOOD_LIGHT, INK, 5) + rect(20, 70, 300, 110, WOOD, INK, 5, 8)
               + rect(20, 70, 18, 110, BRASS, INK, 3) + rect(302, 70, 18, 110, BRASS, INK, 3)
               + rect(125, 84, 90, 50, BRASS, INK, 4, 6))
        for i in range(4):
            out += rect(133 + i * 20, 94, 14, 30, PAPER, INK, 2, 3)
    out += path("M40 150 q-24 0 -24 20", None, "#c8a870", 6) + path("M300 150 q24 0 24 20", None, "#c8a870", 6)
    return svg(w, h, out)


def signal_box(open_):
    w, h = 300, 360
    out = rect(10, 10, 280, 340, WOOD, INK, 6, 12)
    if open_:
        out += (rect(30, 30, 240, 300, "#2a1b10", INK, 4, 8) + rect(30, 220, 240, 14, WOOD_LIGHT, INK, 3)
                + rect(40, 60, 220, 120, "#3a2718") + path("M270 30 l26 -10 v320 l-26 -10 z", WOOD_DARK, INK, 4))
        for i, colour in enumerate([RED, GREEN, WHITE, AMBER]):
            out += circle(75 + i * 50, 110, 16, colour, INK, 3)
    else:
        out += rect(30, 30, 240, 300, WOOD_LIGHT, INK, 4, 8) + brass_ring(150, 130, 70, "#24345a")
        out += circle(150, 130, 30, GLOW, None, 0, ' opacity="0.25"')
        out += rect(120, 250, 60, 50, BRASS, INK, 4, 6) + circle(150, 272, 8, INK)
        out += rect(262, 150, 16, 60, BRASS_DARK, INK, 3, 4)
    return svg(w, h, out)


def item_svg(body, w=240, h=240, defs=""):
    """An item's picture: on a card of its own, as the café's items are, for the
    close-up has no picture behind it."""
    return svg(w, h, rect(6, 6, w - 12, h - 12, "#efe6cf", BRASS_DARK, 6, 28) + body, defs)


def crank():
    return item_svg(path("M40 190 L150 80", None, IRON, 22) + path("M40 190 L150 80", None, "#6d7682", 12)
                    + rect(140, 40, 40, 80, IRON, INK, 4, 8) + path("M160 80 L210 80", None, IRON, 18)
                    + rect(196, 56, 30, 50, WOOD, INK, 4, 10) + rect(20, 176, 40, 40, BRASS, INK, 4, 6))


def matches():
    out = rect(40, 70, 160, 100, "#a53a2c", INK, 5, 8) + rect(40, 140, 160, 30, "#6e2519", INK, 4, 4)
    for i in range(5):
        out += line(64 + i * 28, 70, 74 + i * 28, 30, "#e6c88a", 7) + circle(75 + i * 28, 28, 8, "#c0392b", INK, 2)
    return item_svg(out)


def ship(flags):
    """A schooner in the fog, seen from the lighthouse; `flags`: only the hoist."""
    w, h = 460, 240
    defs = linear("hull", [(0, "#2a3140"), (1, "#11151f")])
    if flags:
        out = path("M140 40 Q235 70 330 40", None, "#c9d2e0", 3)
        for i, letter in enumerate(["S", "A", "L", "T"]):
            x = 118 + i * 60
            y = 52 + (12 if i in (1, 2) else 4)
            out += line(x + 26, y - 10, x + 26, y, "#c9d2e0", 3) + flag(letter, x, y, 52, 36, "#f4f1e8")
        return svg(w, h, out, defs)
    out = path("M40 170 L420 170 L380 215 L80 215 z", "url(#hull)", "#0a0d14", 4)
    out += line(140, 40, 140, 170, "#0f1320", 6) + line(330, 40, 330, 170, "#0f1320", 6)
    out += poly([(150, 50), (240, 150), (150, 160)], "#55637a") + poly([(340, 50), (420, 160), (340, 160)], "#55637a")
    out += poly([(130, 60), (60, 160), (130, 160)], "#4a576c")
    for x in (120, 220, 320):
        out += circle(x, 190, 5, GLOW, None, 0, ' opacity="0.8"')
    out += path("M20 222 q40 -10 80 0 q40 10 80 0 q40 -10 80 0 q40 10 80 0 q40 -10 80 0", None, "#7a93b8", 4)
    return svg(w, h, out, defs)


def hanging_lamp(lit):
    w = h = 200
    defs = radial("halo", [(0, GLOW, 0.9), (0.5, GLOW, 0.4), (1, GLOW, 0)])
    out = ""
    if lit:
        out += circle(100, 120, 98, "url(#halo)")
    out += line(100, 0, 100, 40, IRON, 6) + rect(70, 40, 60, 20, BRASS, INK, 4, 4)
    out += path("M66 60 h68 l12 90 h-92 z", GLOW if lit else "#3b4660", INK, 5)
    out += line(100, 60, 100, 150, BRASS_DARK, 4) + rect(50, 150, 100, 18, BRASS, INK, 4, 6)
    if lit:
        out += ellipse(100, 110, 14, 22, FLAME)
    return svg(w, h, out, defs)


def chart_table(open_):
    w, h = 440, 230
    out = poly([(40, 30), (400, 30), (430, 110), (10, 110)], WOOD_LIGHT, INK, 5)
    out += poly([(70, 40), (370, 40), (390, 100), (50, 100)], "#1e2b4a", BRASS, 4)
    for x, y in ((120, 60), (200, 80), (260, 55), (330, 85), (160, 90), (300, 70)):
        out += path(star_path(x, y, 7), BRASS_LIGHT)
    out += rect(10, 110, 420, 110, WOOD, INK, 5, 6)
    if open_:
        out += rect(70, 130, 300, 70, "#2a1b10", INK, 4, 4) + rect(60, 190, 320, 30, WOOD_DARK, INK, 4, 4)
    else:
        out += rect(90, 130, 260, 70, WOOD_DARK, INK, 4, 4) + rect(190, 155, 60, 18, BRASS, INK, 3, 6)
    return svg(w, h, out)


def great_lamp(lit):
    """The great lamp: a lens of brass-framed glass rings on a column."""
    w, h = 420, 560
    defs = (radial("lens", [(0, GLOW if lit else "#7f93a8", 1), (0.6, "#ffd98a" if lit else "#4f627a", 1),
                            (1, "#ffb84d" if lit else "#2f3d52", 1)])
            + radial("halo", [(0, GLOW, 0.9), (0.6, GLOW, 0.35), (1, GLOW, 0)]))
    out = ""
    if lit:
        out += ellipse(210, 250, 210, 250, "url(#halo)")
    out += rect(150, 440, 120, 110, BRASS_DARK, INK, 5, 8) + rect(120, 520, 180, 34, BRASS, INK, 5, 6)
    out += ellipse(210, 250, 150, 200, "url(#lens)", INK, 6)
    for k in range(1, 5):
        out += ellipse(210, 250, 150 - k * 26, 200 - k * 34, "none", BRASS if lit else "#9fb0c2", 4,
                       ' opacity="0.8"')
    for y in (90, 410):
        out += rect(80, y - 12, 260, 24, BRASS, INK, 4, 8)
    out += rect(190, 30, 40, 48, BRASS, INK, 4, 6)
    if lit:
        for a in (-0.15, 0.15, math.pi - 0.15, math.pi + 0.15):
            out += line(210 + 160 * math.cos(a), 250 + 160 * math.sin(a), 210 + 205 * math.cos(a),
                        250 + 205 * math.sin(a), "#fff1c0", 10)
        out += burner(210, 395, 0.75, oil=True, wick=True, flame=True)
    else:
        # the empty socket at its heart
        out += ellipse(210, 392, 56, 18, "#1c222c", INK, 4)
    return svg(w, h, out, defs)


def burner_item(oil, wick_):
    defs = radial("halo", [(0, GLOW, 0.9), (1, GLOW, 0)])
    return item_svg(burner(120, 152, 1.0, oil=oil, wick=wick_), defs=defs)


def burner_in():
    defs = radial("halo", [(0, GLOW, 0.9), (1, GLOW, 0)])
    return svg(160, 110, burner(80, 92, 0.62, oil=True, wick=True), defs)


def coat(open_):
    w, h = 220, 400
    out = path("M110 20 C60 20 40 60 30 110 L14 380 H206 L190 110 C180 60 160 20 110 20 z", COAT, INK, 5)
    out += path("M110 24 L90 120 L110 380 L130 120 z", "#1c263b", INK, 3)
    out += path("M76 40 L110 100 L144 40", None, "#3a4a6b", 8)
    for y in (150, 210, 270, 330):
        out += circle(124, y, 8, BRASS, INK, 2)
    if open_:
        out += rect(60, 270, 100, 60, "#0f1626", INK, 4, 8) + path("M60 270 l50 -30 l50 30", "#34466b", INK, 4)
    else:
        out += rect(60, 270, 100, 50, "#34466b", INK, 4, 8) + circle(110, 294, 6, BRASS, INK, 2)
    return svg(w, h, out)


def door(open_):
    w, h = 320, 500
    frame = rect(6, 6, 308, 488, "none", WOOD_DARK, 12, 10)
    if open_:
        # the doorway lets the stair light through; the leaf swung in to the left
        out = (path("M6 6 H314 V494 H6 z M40 40 V494 H290 V40 z", WOOD_DARK, INK, 4, ' fill-rule="evenodd"')
               + poly([(40, 40), (90, 70), (90, 470), (40, 494)], WOOD, INK, 4)
               + rect(56, 240, 14, 40, BRASS, INK, 2, 4))
        return svg(w, h, out)
    out = rect(20, 20, 280, 474, WOOD, INK, 5, 8) + frame
    for y in (90, 250, 410):
        out += rect(20, y, 280, 22, IRON, INK, 3)
        out += circle(40, y + 11, 6, "#8c939e") + circle(280, y + 11, 6, "#8c939e")
    for x in (100, 160, 220):
        out += line(x, 24, x, 490, WOOD_DARK, 3)
    out += rect(220, 200, 60, 110, BRASS, INK, 4, 6) + circle(250, 236, 10, INK)
    for i, colour in enumerate([RED, GREEN, BLUE]):
        out += rect(228, 256 + i * 16, 44, 12, colour, INK, 2, 3)
    return svg(w, h, out)


def stair_light():
    w, h = 240, 420
    defs = linear("warm", [(0, "#ffe6a6"), (1, "#b7743a")])
    out = rect(0, 0, w, h, "url(#warm)")
    for k in range(7):
        y = 200 + k * 32
        out += rect(20 + k * 10, y, 200 - k * 20, 30, "#8a5630", "#5a3620", 3)
    out += path("M30 0 V200 M210 0 V200", None, "#9b6a3c", 6)
    return svg(w, h, out, defs)


def bearing():
    """The bearing the lit lamp throws above the door: the sea half of a compass,
    north on the left and south on the right, three needles. The points' letters are
    texts of the scene, at the ends of the ticks."""
    w, h = 400, 250
    cx, cy = 200, 187
    defs = radial("light", [(0, "#fff6d0", 1), (0.75, "#ffe9a0", 0.95), (1, "#ffe9a0", 0)])
    out = ellipse(cx, cy, 200, 190, "url(#light)")
    out += path("M%g %g A110 110 0 0 1 %g %g" % (cx - 110, cy, cx + 110, cy), None, "#6b4a1c", 4)
    for k in range(5):
        a = math.pi + k * math.pi / 4
        out += line(cx + 100 * math.cos(a), cy + 100 * math.sin(a), cx + 120 * math.cos(a), cy + 120 * math.sin(a),
                    "#6b4a1c", 5)
    for colour, a in ((BLUE, 0.0), (GREEN, -3 * math.pi / 4), (RED, -math.pi / 2)):
        x, y = cx + 96 * math.cos(a), cy + 96 * math.sin(a)
        out += line(cx, cy, x, y, colour, 9) + arrow_head(cx, cy, x + 8 * math.cos(a), y + 8 * math.sin(a), colour, 24)
    out += circle(cx, cy, 12, "#6b4a1c")
    return svg(w, h, out, defs)


# ---- the views (1400 x 860 panels, and their parts) ----

def panel(body, fill=WOOD, defs=""):
    """A view's close-up: dark bands top and bottom for the caption, Back and the signs."""
    out = rect(0, 0, 1400, 860, fill, INK, 8, 24) + body
    out += rect(4, 4, 1392, 116, "#1a130d", None, 0, 20, ' opacity="0.9"')
    out += rect(4, 780, 1392, 76, "#1a130d", None, 0, 20, ' opacity="0.9"')
    return svg(1400, 860, out, defs)


def signal_panel():
    out = rect(120, 150, 1160, 600, "#2a1b10", BRASS_DARK, 8, 18)
    for i in range(4):
        x = 310 + i * 200
        out += circle(x, 470, 92, BRASS_DARK, INK, 5) + circle(x, 260, 46, "#1a120a", BRASS_DARK, 4)
    out += rect(1100, 200, 180, 500, "#3a2718", BRASS_DARK, 5, 12)
    out += path("M1200 420 v120", None, BRASS, 10)
    return panel(out)


def lens(colour):
    defs = radial("glass", [(0, "#ffffff", 1), (0.35, colour, 1), (1, colour, 1)])
    return svg(150, 150, circle(75, 75, 70, BRASS, INK, 5) + circle(75, 75, 56, "url(#glass)", INK, 4)
               + path("M45 50 A40 40 0 0 1 80 32", None, "#ffffff", 7, ' opacity="0.7"'), defs)


def lens_flash():
    defs = radial("f", [(0, "#ffffff", 0.95), (0.7, "#ffffff", 0.6), (1, "#ffffff", 0)])
    return svg(150, 150, circle(75, 75, 74, "url(#f)"), defs)


def light():
    return svg(70, 70, circle(35, 35, 30, "#fffbe8", INK, 4) + circle(26, 26, 8, "#ffffff"))


def crank_hole():
    return svg(150, 150, circle(75, 75, 66, BRASS, INK, 5) + circle(75, 75, 44, "#120c07", INK, 4)
               + rect(60, 60, 30, 30, "#000000"))


def crank_in():
    return svg(150, 150, circle(75, 75, 66, BRASS, INK, 5) + circle(75, 75, 44, "#120c07", INK, 4)
               + path("M75 75 L130 20", None, IRON, 16) + rect(118, 6, 28, 28, WOOD, INK, 4, 8)
               + circle(75, 75, 16, "#6d7682", INK, 3))


def lever(down):
    w, h = 140, 190
    out = rect(40, 60, 60, 120, IRON, INK, 5, 8) + circle(70, 120, 14, BRASS, INK, 3)
    if down:
        out += line(70, 120, 70, 176, "#6d7682", 14) + circle(70, 176, 14, RED, INK, 3)
    else:
        out += line(70, 120, 70, 22, "#6d7682", 14) + circle(70, 22, 16, RED, INK, 3)
    return svg(w, h, out)


def chart_panel():
    defs = radial("sky", [(0, "#2b3d6b", 1), (1, "#0e1530", 1)])
    out = circle(700, 450, 330, "url(#sky)", BRASS, 14) + circle(700, 450, 300, "none", BRASS_DARK, 3)
    for k in range(24):
        a = k * math.pi / 12
        out += line(700 + 300 * math.cos(a), 450 + 300 * math.sin(a), 700 + 318 * math.cos(a),
                    450 + 318 * math.sin(a), BRASS_LIGHT, 3)
    for x, y in ((520, 250), (930, 330), (600, 640), (860, 700), (420, 480), (990, 560)):
        out += path(star_path(x, y, 6), "#c9d4ee")
    for i in range(9):
        x, y = 480 + (i % 3) * 220, 270 + (i // 3) * 210
        out += path(star_path(x, y, 24), "#56658c")
    return panel(out, WOOD_DARK, defs)


def star_mark():
    return svg(150, 150, circle(75, 75, 62, "#0e1530", BRASS, 5) + path(star_path(75, 75, 46), BRASS_LIGHT, INK, 3))


def chest_panel():
    out = rect(110, 150, 1180, 600, WOOD, INK, 6, 16)
    for x in range(110, 1290, 118):
        out += line(x, 150, x, 750, WOOD_DARK, 3)
    out += rect(110, 150, 40, 600, BRASS, INK, 4) + rect(1250, 150, 40, 600, BRASS, INK, 4)
    out += rect(240, 320, 920, 280, BRASS, INK, 6, 22) + rect(262, 342, 876, 236, BRASS_DARK, INK, 3, 16)
    return panel(out, WOOD_DARK)


def wheel():
    return svg(150, 150, brass_ring(75, 75, 70))


def door_panel():
    out = rect(120, 150, 1160, 600, WOOD, INK, 6, 16)
    for y in (200, 700):
        out += rect(120, y - 14, 1160, 28, IRON, INK, 3)
    out += rect(240, 270, 920, 310, BRASS, INK, 6, 24) + rect(262, 292, 876, 266, BRASS_DARK, INK, 3, 18)
    out += rect(380, 640, 640, 80, "#1a130d", None, 0, 14, ' opacity="0.85"')
    return panel(out, WOOD_DARK)


def point_wheel(colour):
    return svg(210, 150, rect(6, 6, 198, 138, colour, INK, 5, 18) + rect(24, 22, 162, 106, PAPER, INK, 4, 10))


# ---- the list ----

def pictures():
    out = {
        "wall0": wall0(), "wall1": wall1(), "wall2": wall2(), "wall3": wall3(),
        "flag_chart": flag_chart(), "chest": chest(False), "chest_open": chest(True),
        "box": signal_box(False), "box_open": signal_box(True),
        "ship": ship(False), "ship_flags": ship(True),
        "hanging_lamp": hanging_lamp(False), "hanging_lamp_lit": hanging_lamp(True),
        "chart_table": chart_table(False), "chart_open": chart_table(True),
        "great_lamp": great_lamp(False), "lamp_lit": great_lamp(True), "burner_in": burner_in(),
        "coat": coat(False), "coat_open": coat(True), "door": door(False), "door_open": door(True),
        "stair_light": stair_light(), "bearing": bearing(), "target": target(180, 120),
        "log_p1": page_recipe(), "log_p2": page_signal(), "log_p3": page_stars(),
        "crank": crank(), "oilcan": item_svg(oilcan(120, 140, 1.1)), "wick": item_svg(wick(120, 120, 1.2)),
        "matches": matches(),
        "burner_empty": burner_item(False, False), "burner_oil": burner_item(True, False),
        "burner_ready": burner_item(True, True),
        "signal_panel": signal_panel(), "lens_flash": lens_flash(), "light": light(),
        "crank_hole": crank_hole(), "crank_in": crank_in(), "lever_up": lever(False), "lever_down": lever(True),
        "chart_panel": chart_panel(), "star_mark": star_mark(), "chest_panel": chest_panel(), "wheel": wheel(),
        "door_panel": door_panel(),
    }
    for name, colour in (("red", RED), ("green", GREEN), ("white", "#e9eef2"), ("amber", AMBER)):
        out["lens_" + name] = lens(colour)
    for name, colour in (("red", RED), ("green", GREEN), ("blue", BLUE)):
        out["point_" + name] = point_wheel(colour)
    return out


# ---- the music ----

MUSIC_SECONDS = 12.0


def music():
    """Night at the lighthouse: a slow music box in A minor (Am, F, C, E, three
    seconds each) over a swell of sea noise, rendered into a ring like the café's."""
    rate = kit.RATE
    n = int(rate * MUSIC_SECONDS)
    out = [0.0] * n

    def put(part, start):
        i0 = int(rate * start)
        for j, v in enumerate(part):
            out[(i0 + j) % n] += v

    chords = [[220, 262, 330], [175, 220, 262], [196, 262, 330], [165, 208, 247]]
    bass = [110, 87, 131, 82]
    tune = [(0.0, 659), (0.75, 523), (1.5, 440), (2.25, 494), (3.0, 523), (3.75, 440), (4.5, 349), (5.25, 440),
            (6.0, 392), (6.75, 523), (7.5, 659), (8.25, 587), (9.0, 494), (9.75, 415), (10.5, 330), (11.25, 415)]
    for bar, chord in enumerate(chords):
        put(kit.pluck(bass[bar], 2.9, 1.6, 0.22, 0.3), bar * 3.0)
        for k, f in enumerate(chord):
            put(kit.pluck(f, 2.6, 1.8, 0.06, 0.2), bar * 3.0 + 1.5 + 0.05 * k)
    for k, (t, f) in enumerate(tune):
        put(kit.ring([f, 2 * f, 3.01 * f], 1.6, 2.6, 0.16 - 0.02 * (k % 2), 0.003, [1, 0.35, 0.12]), t)
    # The sea: low noise that swells twice a bar and never repeats (every wave its own).
    for wave_no in range(8):
        swell = kit.lowpass(kit.lowpass(kit.white(3.0, 4000 + wave_no), 420), 600)
        env = [math.sin(math.pi * i / len(swell)) ** 2 for i in range(len(swell))]
        put(kit.scaled(kit.shaped(swell, env), 0.55), wave_no * 1.5)
    return kit.normalised(kit.zero_crossing_cut(out), kit.MUSIC_PEAK)


# ---- the effects ----
#
# The sound table is the app controller's, which outlives every scene: room two's
# effects join it when tools/build_level.py lists them (its SOUNDS), and until then
# tools/build_room2.py gives each press the shared effect nearest to it.

def foghorn():
    """The way down: the lighthouse's fog horn, a low swelling two-note call."""
    def horn(f, seconds):
        n = int(kit.RATE * seconds)
        tone = [sum(a * math.sin(kit.TAU * k * f * i / kit.RATE) for k, a in ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15)))
                for i in range(n)]
        swell = [min(1.0, i / (0.25 * kit.RATE)) * min(1.0, (n - i) / (0.35 * kit.RATE)) for i in range(n)]
        return kit.shaped(kit.lowpass(tone, 900), swell)
    return kit.normalised(kit.mix(horn(110, 0.9), kit.at(0.75, horn(82.4, 1.1))), kit.EFFECT_PEAK)


def flame():
    """A match struck on its box, then the lamp's wick catching with a soft whoosh."""
    strike = kit.shaped(kit.highpass(kit.white(0.12, 71), 2500),
                        kit.envelope(int(kit.RATE * 0.12), 0.002, 0.06, 0.06, 18))
    catch = kit.whoosh(300, 900, 0.7, 72)
    return kit.normalised(kit.mix(strike, kit.at(0.1, kit.scaled(catch, 0.8))), kit.EFFECT_PEAK)


def ratchet():
    """The crank fitted and given a turn: a brass ratchet's clicks."""
    clicks = [kit.at(0.045 * i, kit.scaled(kit.burst(0.03, 80 + i, 2200 - 120 * i, 1.5, 90), 1.0 - 0.08 * i))
              for i in range(6)]
    return kit.normalised(kit.mix(*clicks), 0.24)


EFFECTS = {"r2_foghorn": foghorn, "r2_flame": flame, "r2_ratchet": ratchet}


# ---- writing ----

def outputs(asset_dir, sources=True):
    """Every file the tool makes, by path, with its bytes; the SVG sources only with
    `sources` (into another asset folder the tool writes only the assets)."""
    files = {}
    for name, source in sorted(pictures().items()):
        data = source.encode()
        if sources:
            files[os.path.join(ART, name + ".svg")] = data
        files[os.path.join(asset_dir, "textures", "mate1", "r2_" + name + ".png")] = kit.png_bytes(kit.render_svg(data))
    loop = music()
    effects = {name: make() for name, make in sorted(EFFECTS.items())}
    # The café's headroom: the music at its volume and the two loudest effects
    # together stay clear of full scale, and the loop's ends meet.
    kit.check_headroom(effects, loop)
    files[os.path.join(asset_dir, "sounds", "r2_music_loop.wav")] = kit.wav_bytes(loop)
    for name, samples in effects.items():
        files[os.path.join(asset_dir, "sounds", name + ".wav")] = kit.wav_bytes(samples)
    return files


def main(argv):
    check = "--check" in argv
    argv = [a for a in argv if a != "--check"]
    asset_dir = argv[0] if argv else os.path.join(REPO, "assets")
    files = outputs(asset_dir, sources=not argv)
    if check:
        stale = []
        for path_, data in sorted(files.items()):
            try:
                with open(path_, "rb") as f:
                    same = f.read() == data
            except FileNotFoundError:
                same = False
            if not same:
                stale.append(os.path.relpath(path_, REPO))
        if stale:
            print("room two's assets differ from what tools/make_room2_assets.py makes "
                  "(run /usr/bin/python3 tools/make_room2_assets.py and commit them):\n  " + "\n  ".join(stale))
            return 1
        print("room two's %d files are the generator's, byte for byte" % len(files))
        return 0
    written = sum(kit.write(p, d) for p, d in files.items())
    print("wrote %d of room two's %d files" % (written, len(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
