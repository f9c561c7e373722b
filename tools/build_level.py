#!/usr/bin/env python3
# Builds the shipped scenes (start, level, setting) from the compact description below,
# and the level's initial archive. Needs only Python; the escape binary for the archive.
"""Usage: tools/build_level.py [--escape BUILD/escape [--screenshots DIR]]

Writes assets/scenes/start.json, level.json and setting.json. With --escape it also
plays the freshly loaded level headless, lets it capture itself once, and writes
that capture as assets/text/InitArchiveFile.json, so the initial archive always
matches the level. With --screenshots it also draws the four walls and a solved
lock (for the README) into DIR. docs/level-design.md explains the level; keep the
two together.
Bump SAVE_VERSION whenever the tree under Root changes shape."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_hints  # noqa: E402  (the hint model: tools/level_hints.py)

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "assets"))

SAVE_VERSION = "night-cafe-7"
NOARG = object()

# Phone sizes, in canvas units (the canvases match the screen's height: 1080 units).
# On the 6.1-inch reference phone (2340 x 1080 px, 420 dpi) one unit is one pixel:
# 48 dp, the smallest hit area, is 126 units, and 14 sp, the smallest text, 36.75.
# The small phone's 40 dp (1920 x 1080 at 480 dpi) is 120 units, so 126 meets both.
# tests/level/test_level_touch_sizes.cpp measures every screen against them.
MIN_HIT = 126
MIN_TEXT = 38


# ---- the node vocabulary ----

def L(target, cls, call, arg=NOARG):
    """One scene-defined click listener."""
    out = {"target": target, "class": cls, "call": call}
    if arg is not NOARG:
        out["arg"] = arg
    return out


def show(path, on=True):
    return L(path, "Node", "set_active", on)


def B(cls, **fields):
    out = {"class": cls}
    if fields:
        out["fields"] = fields
    return out


def N(name, pos=None, size=None, tex=NOARG, active=True, color=None, click=None, text=None,
      beh=None, kids=None, animator=None, rotation=None, layout=None, ui_root=None, audio=None,
      button_enabled=True, scale=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if pos is not None:
        n["position"] = [pos[0], pos[1], 0]
    if rotation is not None:
        n["rotation"] = rotation
    if scale is not None:
        n["scale"] = scale
    if size is not None:
        n["size"] = list(size)
    if tex is not NOARG or color is not None:
        img = {"texture": tex if tex is not NOARG else None}
        if color is not None:
            img["color"] = list(color)
        n["image"] = img
    if click is not None:
        btn = {"on_click": click}
        # Every button takes a finger-sized press: its hit area is at least
        # MIN_HIT on each axis, centred on a picture that may stay smaller.
        if size is not None and size[0] > 0 and size[1] > 0:
            want = [max(size[0], MIN_HIT), max(size[1], MIN_HIT)]
            if want != list(size):
                btn["hit_size"] = want
        if not button_enabled:
            btn["enabled"] = False
        n["button"] = btn
    if text is not None:
        n["text"] = text
    if audio is not None:
        n["audio"] = audio
    if animator is not None:
        n["animator"] = animator
    if ui_root is not None:
        n["ui_root"] = ui_root
    if layout is not None:
        n["layout"] = layout
    if beh:
        n["behaviours"] = beh
    if kids:
        n["children"] = kids
    return n


# ---- the game's words ----

# Every text a player reads is named by a key and defined here once, with its
# English: scenes carry {"key": ...}, and assets/lang/en.json is written from what
# the description names. Codes the puzzles compare (wheel letters, digits, the
# display) stay inline: they read the same in every language.
TEXTS = {}


def W(key, english):
    """The text `key`, whose English is `english`, where a string goes in a scene."""
    if TEXTS.setdefault(key, english) != english:
        raise ValueError("the text %s is defined twice, differently" % key)
    return {"key": key}


def T(text, size=32, colour=(1, 1, 1, 1), align="center"):
    return {"text": text, "color": list(colour), "font_size": size, "align": align}


def clip(name, length, tracks=(), events=()):
    return {"name": name, "length": length, "loop": False, "tracks": list(tracks), "events": list(events)}


def track(target, prop, keys):
    return {"target": target, "property": prop, "keys": [{"time": t, "value": list(v)} for t, v in keys]}


def event(time, cls, call, arg=NOARG):
    out = {"time": time, "class": cls, "call": call}
    if arg is not NOARG:
        out["arg"] = arg
    return out


CLEAR = (1, 1, 1, 0)
WHITE = (1, 1, 1, 1)
DIM = (0.3, 0.3, 0.3, 1)
INK = (0.13, 0.11, 0.16, 1)


# ---- what every scene shares ----

SOUNDS = ["sfx00_unmute", "sfx01_pickup", "sfx02_back", "sfx03_knock", "sfx04_creak", "sfx05_success",
          "sfx06_chalk", "sfx07_pour", "sfx08_switch", "sfx09_coin", "sfx10_page", "sfx11_fanfare",
          "sfx12_click", "sfx13_tone", "sfx14_tone", "sfx15_tone", "sfx16_tone", "sfx17_tone",
          "sfx18_tone", "sfx19_tone", "sfx20_tone", "sfx21_tone", "sfx22_settings", "sfx23_tone",
          "sfx24_tone", "sfx25_tone", "sfx26_tone", "sfx27_unlock",
          # Room two's own (tools/make_room2_assets.py): the app controller's table
          # outlives a scene change, so every room's effects are listed here.
          "r2_foghorn", "r2_flame", "r2_ratchet"]


def app_controller():
    """The app controller and its overlays. They survive scene changes and lie over
    every scene: their UI root sorts after the scenes' canvases."""
    bars = [N("Bar%d" % i, pos=(-65 + i * 43, -324), size=(27, 54 + i * 16), tex="UI/signal_bar",
              active=False) for i in range(4)]
    return N("AppController", audio={"clip": None, "loop": False},
             ui_root={"reference_resolution": [1920, 1080], "match": 1, "sort_order": 100},
             beh=[B("Volume", sound="AppController", oun=SOUNDS, loading="AppController/Loading",
                    NetworkError="AppController/NetworkError", load_back="AppController/Loading/Back",
                    Image="AppController/AdDone")],
             kids=[
                 N("Loading", active=False, size=(1920, 1080), tex="UI/loading", kids=[
                     N("Text", pos=(0, 54), size=(432, 108), text=T(W("app.loading", "Loading"), 40),
                       beh=[B("LoadingText")]),
                     N("Back", active=False, pos=(-820, 443), size=(140, 70), tex="UI/back",
                       click=[L("AppController", "Volume", "CloseAdmob")], beh=[B("se_back")]),
                 ]),
                 N("NetworkError", active=False, pos=(0, -216), size=(605, 140), tex="UI/network_error", kids=[
                     N("Window", beh=[B("NetworkErrorWindow")], kids=bars),
                 ]),
                 N("AdDone", active=False),
             ])


def common_top():
    return [
        app_controller(),
        N("Ads", beh=[B("admobdemo")]),
        N("Tracker", beh=[B("GameManager")]),
    ]


def music(loop="music_loop"):
    """The scene's music, the sound `loop` over and over."""
    return N("Music", audio={"clip": loop, "loop": True, "play_on_awake": True, "volume": 0.6},
             beh=[B("BGMContorll")])


def transition(prefix):
    """The curtain that the scene transitions fade in ("gd_s")."""
    return N("Transition", animator={"clips": [clip("gd_s", 1.0, [
        track("Curtain", "active", [(0, [1])]),
        track("Curtain", "color", [(0, [1, 1, 1, 0]), (1.0, [1, 1, 1, 1])]),
    ])]}, kids=[N("Curtain", active=False, size=(1920, 1080), tex="UI/curtain", color=CLEAR)])


def canvas(kids):
    return N("Canvas", ui_root={"reference_resolution": [1920, 1080], "match": 1},
             beh=[B("MyCanvas", BoundaryRatio=1.7777778)], kids=kids)


# ---- the level ----

C = "Canvas"
R = C + "/Root"
W0 = R + "/Walls/Wall0"
W1 = R + "/Walls/Wall1"
W2 = R + "/Walls/Wall2"
W3 = R + "/Walls/Wall3"
V = R + "/Views"
POWER_ON = R + "/Power/PowerOn"
BAR = C + "/Bar"
HOLDER = C + "/Holder"
FRAME = C + "/Frame"
CLOSEUP = C + "/CloseUp"
NOTARGET = C + "/NoTarget"
USED_SIGN = C + "/UsedSign"
ARCHIVE = "Archive"

ITEMS = {}  # name -> path, filled as the walls are described
ITEM_ORDER = ["Screwdriver", "Battery", "Flashlight", "Note", "Coin", "Receipt", "Cup", "Jug", "Fuse",
              "Key2", "Key4", "Key7", "Key8"]


def item(name, parent, pos, picture, targets=None, rep=None, zh=0, active=True, extra_beh=(), size=(110, 110),
         items=ITEMS, order=ITEM_ORDER, folder="mate1/", **flags):
    """An inventory item lying in the room, entered in the room's item table `items`
    (its save number is its place in `order`); its pictures are under `folder`."""
    path = parent + "/" + name
    items[name] = path
    fields = {
        "rep": [folder + r for r in (rep or [])],
        "PropsXX": CLOSEUP,
        "pe": [folder + picture],
        "Props": BAR,
        "itm": FRAME,
        "fe": targets or [NOTARGET],
        "savenu": order.index(name),
        "sx": HOLDER,
        "zh": zh,
        # A used item carries a check mark in the bar and, selected, says so.
        "used_mark": "UI/used_mark",
        "used_sign": USED_SIGN,
    }
    fields.update(flags)
    return N(name, pos=pos, size=size, tex=folder + picture, click=[], active=active,
             beh=[B("Props_button", **fields)] + list(extra_beh))


def leafing(pages, times=40):
    """The picture sequence of an item read page by page: the pages over and over,
    so the last page turns back to the first (a sequence stops at its end, and a
    relaunch starts it again from the page shown)."""
    return pages * times


def opens_view(view):
    """Opening a puzzle view closes the close-up, which would lie over its controls."""
    return [show(V + "/" + view), show(CLOSEUP, False)]


def hotspot(name, pos, size, tex, view, active=True, extra=()):
    """A thing on a wall that opens its puzzle view."""
    return N(name, pos=pos, size=size, tex=tex, active=active, click=opens_view(view) + list(extra),
             beh=[B("se_button", a=10, doors=[])])


def wall0():
    w = W0
    toy_buttons = ["Coffee", "Keys", "Power"]
    # At least MIN_TEXT tall and within the board: a line holds about 24 letters.
    phrases = {
        "Coffee": ["The machine needs water.", "And a cup\nunder the spout.", "Coffee stains\ntell secrets."],
        "Keys": ["Four keys open the door.", "Each slot shows its key.", "Look above the slots."],
        "Power": ["The fuse box\nwants a fuse.", "And the lamp,\nand the door panel.", "Read the wires."],
    }
    phrases = {topic: [W("level.board.%s.%d" % (topic.lower(), i + 1), line) for i, line in enumerate(lines)]
               for topic, lines in phrases.items()}
    board = w + "/MenuBoard"
    toys = []
    for i, key in enumerate(toy_buttons):
        others = [board + "/" + k for k in toy_buttons if k != key]
        toys.append(N(key, pos=(-195 + i * 130, -40), size=(110, 50), tex="mate1/btn_" + key.lower(), click=[],
                      beh=[B("ToyControl", mytext=board + "/Display", mycontent=phrases[key], Number=0,
                             obj=W2 + "/LampLight", obj1=board + "/ChalkHint", Buttonlist=others),
                           B("se_button", a=6, doors=[])]))
    return N("Wall0", pos=(0, 70), size=(1920, 940), tex="mate1/wall0", kids=[
        hotspot("CoffeeMachine", (-650, 40), (220, 260), "mate1/coffee_machine", "CoffeeView"),
        hotspot("Register", (-300, 10), (220, 200), "mate1/register", "RegisterView"),
        N("CashDrawer", active=False, pos=(-300, -160), size=(240, 130), tex="mate1/drawer_open"),
        item("Key4", w, (-300, -160), "item4"),
        N("CashDrawerClosed", pos=(-300, -160), size=(240, 130), tex="mate1/drawer_closed"),
        N("JarTipped", active=False, pos=(150, -60), size=(200, 120), tex="mate1/tipjar_tipped"),
        item("Coin", w, (60, 0), "coin", targets=[V + "/JukeboxView/CoinSlot"], ColorTrue=True),
        N("TipJar", pos=(60, 0), size=(140, 180), tex="mate1/tipjar",
          click=[show(w + "/JarTipped"), show(w + "/TipJar", False)], beh=[B("se_button", a=9, doors=[])]),
        item("Receipt", w, (330, -150), "receipt_front", rep=leafing(["receipt_front", "receipt_back"]), zh=1),
        N("Napkin", pos=(330, -150), size=(200, 120), tex="mate1/napkin"),
        N("PourSpot", active=False, pos=(300, -20), size=(180, 100), tex="mate1/pour_spot",
          click=[show(w + "/Napkin", False),
                 L(w + "/PourSpot", "Node", "set_active", False),
                 L(ITEMS_LATE("Cup"), "Props_button", "Onback"),
                 # The watchers show the spot while the cup of coffee is selected:
                 # the poured cup is put down, or the spot would stay.
                 show(FRAME, False)],
          beh=[B("se_button", a=7, doors=[])]),
        N("MenuBoard", pos=(560, 190), size=(560, 380), tex="mate1/menu_board", kids=[
            N("Display", pos=(0, 75), size=(500, 100),
              text=T(W("level.board.idle", "Stuck? Ask the board."), MIN_TEXT, (0.93, 0.94, 0.91, 1))),
        ] + toys + [
            N("Wipe", pos=(195, -40), size=(110, 50), tex="mate1/btn_wipe",
              click=[L(board + "/Wipe", "Ontoyback", "Onback")],
              beh=[B("Ontoyback", buttonlist=[board + "/" + k for k in toy_buttons], text=board + "/Display"),
                   B("se_button", a=6, doors=[])]),
            # A text rather than the chalk_hint picture, whose lettering is about 7 sp
            # on the 6.1-inch phone.
            N("ChalkHint", active=False, pos=(0, -135), size=(500, 46),
              text=T(W("level.board.chalk", "Look at the painting"), MIN_TEXT, (0.93, 0.94, 0.91, 1))),
        ]),
    ])


def wall1():
    w = W1
    return N("Wall1", pos=(0, 70), size=(1920, 940), tex="mate1/wall1", kids=[
        N("Painting", pos=(-600, 260), size=(300, 200), tex="mate1/painting_arrows"),
        N("Poster", pos=(-200, 250), size=(200, 260), tex="mate1/poster_a",
          beh=[B("ChangeImage", mytexture=["mate1/poster_b"], change=0, raw=w + "/Poster",
                 button=w + "/Poster/Flip")],
          kids=[
              N("Pin", pos=(0, 110), size=(50, 50), tex="mate1/poster_pin",
                click=[L(w + "/Poster", "ChangeImage", "Onback", 3), show(w + "/Poster/Pin", False)]),
              N("Flip", active=False, pos=(0, -160), size=(120, 44), tex="mate1/poster_flip",
                click=[L(w + "/Poster", "ChangeImage", "OnbuttonClick")], beh=[B("se_button", a=10, doors=[])]),
          ]),
        # What a lock gives lies in the room from the start, covered by the closed
        # lock: so each item's behaviour starts with the scene, before the archive
        # controller hooks its capture, and a pick-up press saves the item in the bar.
        N("BriefcaseOpen", active=False, pos=(-550, -175), size=(220, 150), tex="mate1/briefcase_open"),
        item("Key2", w, (-550, -175), "item2"),
        N("Briefcase", pos=(-550, -175), size=(220, 150), tex="mate1/briefcase",
          click=opens_view("BriefcaseView"), beh=[B("se_button", a=10, doors=[])], kids=[N("Latch", pos=(0, 25), size=(40, 30), tex="mate1/poster_pin")]),
        N("CabinetOpen", active=False, pos=(0, -150), size=(260, 200), tex="mate1/cabinet_open"),
        item("Cup", w, (-66, -150), "cup_empty", rep=["cup_empty", "cup_coffee"], zh=1,
             targets=[V + "/CoffeeView/CupPlace", NOTARGET], prop=True),
        item("Jug", w, (66, -150), "jug", targets=[V + "/CoffeeView/TankHole"]),
        N("CabinetClosed", pos=(0, -150), size=(260, 200), tex="mate1/cabinet_closed",
          click=opens_view("CabinetView"), beh=[B("se_button", a=10, doors=[])], kids=[N("Padlock", size=(60, 80), tex="mate1/door_lock")]),
        N("CabinetLabel", active=False, pos=(0, -30), size=(120, 36), tex="mate1/cabinet_label"),
        N("FlashShadow", active=False, pos=(550, 20), size=(200, 80), tex="mate1/dust_outline"),
        item("Flashlight", w, (550, 20), "flashlight_off", rep=["flashlight_off", "flashlight_on"], zh=1,
             targets=[w + "/ShelfGate/ShelfSpot"],
             extra_beh=[B("fj_button", raw=[w + "/FlashShadow"], t=[True])]),
        N("ShelfDark", pos=(300, 230), size=(320, 90), tex="mate1/shelf_spot"),
        N("ShelfGate", active=False, pos=(300, 230), kids=[
            N("ShelfSpot", active=False, size=(320, 110), tex="mate1/target_glow",
              click=[show(w + "/ShelfSymbols"), show(w + "/ShelfDark", False),
                     L(w + "/ShelfGate/ShelfSpot", "Node", "set_active", False)],
              beh=[B("se_button", a=8, doors=[])]),
        ]),
        N("ShelfSymbols", active=False, pos=(300, 230), size=(320, 90), tex="mate1/shelf_symbols"),
    ])


def wall2():
    w = W2
    return N("Wall2", pos=(0, 70), size=(1920, 940), tex="mate1/wall2", kids=[
        N("LampLight", active=False, pos=(-700, -120), size=(300, 260), tex="mate1/lamp_light"),
        N("Lamp", pos=(-700, -40), size=(160, 260), tex="mate1/lamp"),
        N("LampSwitch", pos=(-560, -140), size=(80, 50), tex="mate1/lamp_switch",
          click=[show(w + "/LampLight")], beh=[B("se_button", a=8, doors=[])]),
        N("DrawerOpen", active=False, pos=(-250, -250), size=(300, 120), tex="mate1/drawer_open"),
        item("Screwdriver", w, (-320, -250), "screwdriver"),
        item("Battery", w, (-180, -250), "battery"),
        hotspot("DrawerClosed", (-250, -250), (300, 120), "mate1/drawer_closed", "DrawerView"),
        N("VentOpen", active=False, pos=(-250, 250), size=(220, 160), tex="mate1/vent_open"),
        item("Note", w, (-250, 250), "note_p1", rep=leafing(["note_p1", "note_p2", "note_p3"]), zh=1),
        N("VentCover", pos=(-250, 250), size=(220, 160), tex="mate1/vent_cover"),
        N("VentScrews", pos=(-250, 250), size=(220, 160), tex="mate1/vent_screws",
          # The screwdriver's one use: it greys in the bar.
          click=[show(w + "/VentCover", False), show(w + "/VentScrews", False), show(w + "/VentOpen"),
                 L(ITEMS_LATE("Screwdriver"), "Props_button", "Onback")],
          beh=[B("Bolt_driver", props=ITEMS_LATE("Screwdriver"), driver1="mate1/screwdriver", driver2=None),
               B("se_button", a=4, doors=[])]),
        N("PanelLight", active=False, pos=(-650, 250), size=(290, 290), tex="mate1/panel_light"),
        N("PanelOpen", active=False, pos=(-650, 250), size=(240, 240), tex="mate1/panel_open"),
        item("Key7", w, (-713, 250), "item7"),
        item("Fuse", w, (-587, 250), "fuse", targets=[V + "/FuseView/FuseSocket"]),
        hotspot("PanelClosed", (-650, 250), (264, 264), "mate1/panel_closed", "PanelView"),
        N("BustOpen", active=False, pos=(650, -200), size=(180, 260), tex="mate1/bust_open"),
        item("Key8", w, (650, -260), "item8", size=(70, 70)),
        hotspot("Bust", (650, -200), (180, 260), "mate1/bust", "BustView"),
    ])


def wall3():
    w = W3
    return N("Wall3", pos=(0, 70), size=(1920, 940), tex="mate1/wall3", kids=[
        # Behind the open door's picture, which covers it even while the exit's clip
        # scales the door up: above the door it showed as a stray ellipse.
        N("NightGlow", active=False, pos=(0, 60), size=(240, 100), tex="mate1/panel_light"),
        way_out(w, (0, -20), (300, 440), "mate1/door_open", (1.08, 1.15), sound=3),
        hotspot("DoorClosedPic", (0, -20), (300, 440), "mate1/door_closed", "DoorView"),
        N("DoorFrame", active=False,
          beh=[B("se_door", open=[w + "/DoorClosedPic", w + "/Exit", w + "/NightGlow"], op=[False, True, True])]),
        N("DoorPanelOpen", active=False, pos=(260, -20), size=(100, 140), tex="mate1/door_panel_open"),
        N("DoorSpark", active=False, pos=(260, 60), size=(90, 60), tex="mate1/panel_light"),
        N("DoorPanelHinge", beh=[B("WaitOpen", open=[w + "/DoorPanelOpen"], waitopen=[w + "/DoorSpark"])]),
        N("DoorPanel", pos=(260, -20), size=(100, 140), tex="mate1/door_panel_closed",
          click=[L(w + "/DoorPanelHinge", "WaitOpen", "OnMyButton"), show(w + "/DoorPanel", False)],
          beh=[B("se_button", a=8, doors=[])]),
        N("JukeboxDark", pos=(-620, 250), size=(240, 240), tex="mate1/panel_open"),
        N("JukeboxLit", active=False, pos=(-620, 250), size=(240, 240), tex="mate1/jukebox_lit"),
        hotspot("Jukebox", (-620, -180), (220, 300), "mate1/jukebox", "JukeboxView"),
        hotspot("FuseBox", (580, 180), (200, 240), "mate1/fusebox", "FuseView"),
        # The open safe lies over the closed one and takes its presses: the safe's
        # lock hides its view, not the closed safe, when it opens.
        hotspot("Safe", (600, -250), (200, 200), "mate1/safe_closed", "SafeView"),
        N("SafeOpen", active=False, pos=(600, -250), size=(200, 200), tex="mate1/safe_open", kids=[
            N("Card", size=(180, 120), tex="mate1/safe_card"),
        ]),
    ])


LATE = []


def ITEMS_LATE(name):
    """The path of an item described on another wall (items are listed in any order)."""
    return {"__item__": name}


def resolve_late(obj, items=ITEMS):
    """`obj` with every late item path looked up in the room's item table `items`."""
    if isinstance(obj, dict):
        if set(obj) == {"__item__"}:
            return items[obj["__item__"]]
        return {k: resolve_late(v, items) for k, v in obj.items()}
    if isinstance(obj, list):
        return [resolve_late(v, items) for v in obj]
    return obj


WRONG_RED = (1, 0.42, 0.36, 1)
WRONG_SOUND = 13  # a spare chime of the sound table
DOOR_WRONG = C + "/DoorWrong"
DOOR_NO_POWER = C + "/DoorNoPower"
REGISTER_NO_POWER = C + "/RegisterNoPower"
SAFE_NO_POWER = C + "/SafeNoPower"
NO_POWER_AMBER = (1, 0.82, 0.42, 1)


def wrong_sign(text, pos, name="Wrong", size=44):
    """The sign a WrongSign shows for a second after a wrong try."""
    return N(name, active=False, pos=pos, size=(700, 60), text=T(text, size, WRONG_RED))


def plaque(name, pos, size, alpha=0.72, **fields):
    """A dark see-through plaque: behind a text that lies on pictures light and dark,
    or a veil. It takes the presses on it, as every picture does."""
    return N(name, pos=pos, size=size, tex="UI/curtain", color=(1, 1, 1, alpha), **fields)


def save_notice(pos):
    """Says that progress is not being saved (another copy of the game holds the data
    folder, the folder takes no write, the disk is full) while the store says so.
    Outside Root, where it covers no button: on the level just over the bar's left
    half (under the intro's Next, beside the used sign), on the title at the top."""
    return N("SaveNotice", beh=[B("SaveNotice", notice=C + "/SaveNotice/Notice")], kids=[
        plaque("Notice", pos, (640, 54), alpha=0.85, active=False,
               text=T(W("app.save_notice", "Progress is not being saved"), MIN_TEXT, (1, 0.92, 0.6, 1)))])


def shade(pos=(0, 0)):
    """A dark full-screen veil that takes every press behind a modal panel."""
    return plaque("Shade", pos, (1920, 1080), alpha=0.82)


def view(name, caption, beh, kids, back_extra=(), back_beh=(), lock_class=None, panel="mate1/view_panel"):
    """A puzzle view: a panel over the walls with its lock and a Back button that
    resets the lock and closes the view. `panel` is its close-up picture: the thing
    itself drawn behind the lock's parts (tools/art/), or a plain panel."""
    path = V + "/" + name
    back = [L(path, lock_class, "Onback")] if lock_class else []
    back += list(back_extra) + [show(path, False)]
    # The shade covers the walls, the arrows and the menu button while the view is
    # open: it takes their presses, so the view never floats over another wall. The
    # inventory bar and the close-up lie above Root and stay usable.
    return N(name, active=False, pos=(0, 70), beh=beh, kids=[
        shade((0, -70)),
        N("Panel", size=(1400, 860), tex=panel),
        N("Caption", pos=(0, 370), size=(1000, 60), text=T(caption, 40)),
    ] + kids + (
        # On a dark plaque: it lies on each view's own close-up, light or dark. Drawn
        # before Back, so Back's hit area stays on top of it.
        [plaque("BackHint", (480, 300), (340, 52),
                text=T(W("level.back_hint", "resets the lock"), MIN_TEXT, (0.85, 0.8, 0.7, 1)))]
        if lock_class else []) + [
        N("Back", pos=(540, 370), size=(160, 80), tex="UI/back", click=back,
          beh=[B("se_back")] + list(back_beh)),
    ])


def views():
    out = []
    # Desk drawer: four arrows
    p = V + "/DrawerView"
    arrows = [N("Arrow%d" % i, pos=(-330 + i * 220, 0), size=(180, 180), tex="mate1/arrow",
                click=[L(p, "Arrow_password", "On_Num", i)]) for i in range(4)]
    out.append(view("DrawerView", W("level.caption.drawer", "The drawer: four arrows"), [
        B("Arrow_password", Prompt_information=W2 + "/LampLight",
          Direction=[p + "/Arrow%d" % i for i in range(4)], Disappear=W2 + "/DrawerClosed",
          Open=W2 + "/DrawerOpen", num="2130")], arrows + [
        N("Hint", pos=(0, -250), size=(1300, 50),
          text=T(W("level.help.drawer", "Turn each arrow like the ones in the painting, in good light."), MIN_TEXT)),
    ], lock_class="Arrow_password"))
    # Briefcase: four letter wheels
    p = V + "/BriefcaseView"
    letters = ["A", "K", "M", "O", "S"]
    wheels = [N("Wheel%d" % i, pos=(-330 + i * 220, 0), size=(140, 140), tex="mate1/wheel",
                text=T("A", 80, INK), click=[L(p, "Letter_pass", "On_Num", i)]) for i in range(4)]
    out.append(view("BriefcaseView", W("level.caption.briefcase", "The briefcase"), [
        B("Letter_pass", Prompt_information=[W2 + "/VentOpen"], Disappear=W1 + "/Briefcase",
          Open=W1 + "/BriefcaseOpen", Lock_name="A",
          Le=[{"Direction": p + "/Wheel%d" % i, "Letter_num": letters, "number": 0, "nums": 0} for i in range(4)],
          num="MOKA")], wheels, lock_class="Letter_pass", panel="mate1/briefcase_panel"))
    # Cabinet: three picture wheels
    p = V + "/CabinetView"
    symbols = ["mate1/sym_moon", "mate1/sym_star", "mate1/sym_sun", "mate1/sym_cup"]
    pics = [N("Wheel%d" % i, pos=(-250 + i * 250, 0), size=(160, 160), tex="mate1/sym_moon",
              click=[L(p, "Password", "On_Num", i)]) for i in range(3)]
    out.append(view("CabinetView", W("level.caption.cabinet", "The cabinet"), [
        B("Password", sounds=12,
          num=[{"n": 0, "Initial_value": 0, "num_button": p + "/Wheel%d" % i, "num_texture": symbols}
               for i in range(3)],
          Prompt_information=W1 + "/ShelfSymbols", xyy_1=W1 + "/CabinetClosed", xyy_2=W1 + "/CabinetClosed/Padlock",
          xyy_3=W1 + "/CabinetOpen", xyy_4=W1 + "/CabinetLabel", Initial=True, Answer="213")],
        pics, lock_class="Password", panel="mate1/cabinet_panel"))
    # Safe: three digit disks and an open handle
    p = V + "/SafeView"
    disks, cipher = [], []
    for d in range(3):
        dp = p + "/Disk%d" % d
        positions = [N("P0", size=(110, 130), tex="mate1/_0")]
        positions.append(N("Rest", active=False, kids=[N("P%d" % j, size=(110, 130), tex="mate1/_%d" % j)
                                                       for j in range(1, 10)]))
        disks.append(N("Disk%d" % d, pos=(-250 + d * 250, 60), kids=positions + [
            N("Turn", pos=(0, -130), size=(110, 60), tex="mate1/disk_button",
              click=[L(p, "Password_lock", "OnRight_left", d)]),
        ]))
        cipher.append({"num": 0, "n": (-5, -2, -8)[d],
                       "number": [dp + "/P0"] + [dp + "/Rest/P%d" % j for j in range(1, 10)]})
    out.append(view("SafeView", W("level.caption.safe", "The safe"), [
        B("Password_lock", Prompt_information=POWER_ON, Disk=cipher, Disappear=p, Open=W3 + "/SafeOpen"),
        B("WrongSign", opened=W3 + "/SafeOpen", gate=POWER_ON, sign=p + "/Wrong", shut=SAFE_NO_POWER,
          sound=WRONG_SOUND)],
        disks + [
            N("Handle", pos=(0, -250), size=(160, 70), tex="mate1/safe_handle",
              click=[L(p, "Password_lock", "OnOpen"), L(p, "WrongSign", "OnTry")],
              beh=[B("se_button", a=12, doors=[])]),
            # In the caption's row, left of the caption: the safe fills the panel.
            wrong_sign(W("level.wrong.safe", "The handle does not move."), (-400, 370), size=MIN_TEXT),
            N("Hint", pos=(0, 262), size=(1000, 100),
              text=T(W("level.help.safe", "Turn the disks to the code,\nthen pull the handle."), MIN_TEXT)),
        ], lock_class="Password_lock", back_extra=[L(p, "WrongSign", "Onback")], panel="mate1/safe_panel",
        back_beh=[B("jugemats3active", mats3=W3 + "/SafeOpen", mats4=W3 + "/Safe")]))
    # Jukebox: four flashing pads, four lights, the coin slot and the plug
    p = V + "/JukeboxView"
    pads = []
    for i, colour in enumerate(("red", "green", "blue", "yellow")):
        pads.append(N("Pad%d" % i, pos=(-330 + i * 220, -60), size=(140, 140), tex="mate1/pad_" + colour, kids=[
            N("Flash", size=(140, 140), tex="mate1/pad_flash", color=CLEAR,
              click=[L(p, "ColorButtonControl", "OnColorButtonClick", i), L(p, "MyPassword", "Onbutclick", i),
                     L(p, "WrongSign", "OnTry")]),
        ]))
        pads.append(N("Light%d" % i, pos=(-330 + i * 220, 150), size=(60, 60), tex="mate1/jukebox_light", color=DIM))
    out.append(view("JukeboxView", W("level.caption.jukebox", "The jukebox"), [
        B("ColorButtonControl", result="2031", Openlist=[W3 + "/JukeboxLit", W2 + "/PanelLight"],
          Closelist=[W3 + "/JukeboxDark", p], ButtonList=[p + "/Pad%d/Flash" % i for i in range(4)],
          PS5=ITEMS_LATE("Coin")),
        B("MyPassword", myNumbers=[{"image": p + "/Light%d" % i, "number": 0} for i in range(4)]),
        B("WrongSign", opened=W3 + "/JukeboxLit", sign=p + "/Wrong", reset=p + "/Reset", sound=WRONG_SOUND,
          presses=4, delay=0.5)],
        pads + [
            N("SlotPicture", pos=(560, 120), size=(120, 160), tex="mate1/coin_slot"),
            # Plugging in and the coin each start the tune afresh: pads pressed while
            # the jukebox was silent do not count.
            N("CoinSlot", active=False, pos=(560, 120), size=(150, 180), tex="mate1/target_glow",
              click=[L(p, "ColorButtonControl", "ChangeIsTrue"), L(p, "ColorButtonControl", "Onback"),
                     L(p, "MyPassword", "Onback"), L(p, "WrongSign", "Onback")], beh=[B("se_button", a=9, doors=[])]),
            N("Plug", pos=(560, -200), size=(160, 70), tex="mate1/plug_out",
              click=[L(p, "ColorButtonControl", "ChangeIsTrue2"), L(p, "ColorButtonControl", "Onback"),
                     L(p, "MyPassword", "Onback"), L(p, "WrongSign", "Onback"), show(p + "/Plugged")],
              beh=[B("se_button", a=8, doors=[])]),
            N("Plugged", active=False, pos=(560, -290), size=(160, 70), tex="mate1/plug_in"),
            # Pressed after a tune that did not play: the pads start afresh.
            N("Reset", active=False, click=[L(p, "ColorButtonControl", "Onback"), L(p, "MyPassword", "Onback")]),
            # In the caption's row, left of the caption: the jukebox fills the panel.
            wrong_sign(W("level.wrong.jukebox", "Not the tune. Try again."), (-400, 370), size=MIN_TEXT),
        ], lock_class="ColorButtonControl", back_extra=[L(p, "MyPassword", "Onback"), L(p, "WrongSign", "Onback")],
        panel="mate1/jukebox_panel"))
    # Wall panel: a 3 x 3 grid
    p = V + "/PanelView"
    cells = [N("Cell%d" % i, pos=(-170 + (i % 3) * 170, 170 - (i // 3) * 170 - 20), size=(140, 140),
               tex="mate1/grid_mark", click=[L(p, "Matrix_password", "OnPassword", i), L(p, "WrongSign", "OnTry")])
             for i in range(9)]
    out.append(view("PanelView", W("level.caption.panel", "The wall panel"), [
        B("Matrix_password", Prompt_information=W2 + "/PanelLight", Disappear=W2 + "/PanelClosed",
          Open=W2 + "/PanelOpen", number=[p + "/Cell%d" % i for i in range(9)], value1="06428", value2=""),
        B("mypass"),
        B("WrongSign", opened=W2 + "/PanelOpen", gate=W2 + "/PanelLight", sign=p + "/Wrong", reset=p + "/Reset",
          sound=WRONG_SOUND, presses=5)],
        cells + [N("Reset", active=False, click=[L(p, "Matrix_password", "Onback")]),
                 wrong_sign(W("level.wrong.panel", "The panel stays shut."), (0, -370))],
        lock_class="Matrix_password", back_extra=[L(p, "WrongSign", "Onback")], panel="mate1/grid_lock_panel"))
    # Fuse box: three string wheels, the fuse socket, the sticker
    p = V + "/FuseView"
    colours = ["RED", "BLUE", "GREEN", "WHITE", "BLACK"]
    wires = [N("Wire%d" % i, pos=(180, 150 - i * 130), size=(220, 100), tex="mate1/wire_wheel",
               text=T(colours[0], 40, (1, 1, 1, 1)), click=[L(p, "MYlock", "OnMybuttonClick", i)]) for i in range(3)]
    out.append(view("FuseView", W("level.caption.fuse", "The fuse box"), [
        B("MYlock", true1=p + "/FuseIn", true2=W2 + "/LampLight", true3=W3 + "/DoorPanelOpen",
          UseMynumber=[{"number": colours, "nub": 0} for _ in range(3)],
          mytext=[p + "/Wire%d" % i for i in range(3)], Open=[POWER_ON], close=[R + "/Power/PowerOff"],
          buttonlist=[p + "/Wire%d" % i for i in range(3)], result="BLUEWHITERED"),
        # Back empties the wires; they read RED again, the colour before BLUE.
        B("WheelFace", wheels=[p + "/Wire%d" % i for i in range(3)], face=colours[0])],
        [N("Sticker", pos=(-400, 180), size=(260, 160), tex="mate1/fuse_sticker"),
         N("Socket", pos=(-400, -150), size=(180, 90), tex="mate1/fuse_socket"),
         N("FuseSocket", active=False, pos=(-400, -150), size=(200, 120), tex="mate1/target_glow",
           click=[show(p + "/FuseIn")], beh=[B("se_button", a=8, doors=[])]),
         N("FuseIn", active=False, pos=(-400, -150), size=(180, 90), tex="mate1/fuse_in")] + wires,
        lock_class="MYlock", panel="mate1/fuse_panel",
        back_beh=[B("Myback0102", istrue=POWER_ON, mylist=[W3 + "/FuseBox"])]))
    # Cash register: a keyboard
    p = V + "/RegisterView"
    keys = []
    for k in range(10):
        col, row = (k - 1) % 3, (k - 1) // 3
        pos = (-130 + col * 130, 160 - row * 128) if k else (0, -224)
        keys.append(N("Key%d" % k, pos=pos, size=(100, 90), tex="mate1/key_%d" % k,
                      click=[L(p, "KeyboardControl", "Keyin", str(k))]))
    keys.append(N("Enter", pos=(270, -224), size=(210, 90), tex="mate1/key_enter",
                  click=[L(p, "KeyboardControl", "MyEnter"), L(p, "WrongSign", "OnTry")]))
    keys.append(N("Clear", pos=(-270, -224), size=(210, 90), tex="mate1/wire_wheel", text=T(W("level.register.clear", "CLEAR"), MIN_TEXT),
                  click=[L(p, "KeyboardControl", "Onback")], beh=[B("se_button", a=12, doors=[])]))
    out.append(view("RegisterView", W("level.caption.register", "The cash register"), [
        B("KeyboardControl", OBJactive=POWER_ON, answer="", Openlist=[W0 + "/CashDrawer"],
          Closelist=[W0 + "/CashDrawerClosed", p], result="7315"),
        B("CodeDisplay", keyboard=p, text=p + "/Display/Digits", blank="----"),
        B("WrongSign", opened=W0 + "/CashDrawer", gate=POWER_ON, sign=p + "/Wrong", shut=REGISTER_NO_POWER,
          reset=p + "/Clear", sound=WRONG_SOUND)],
        keys + [N("Brand", pos=(0, 300), size=(600, 50), text=T(W("level.register.brand", "CAFE REGISTER"), MIN_TEXT),
                  beh=[B("TextSpacing", _textSpacing=6.0)]),
                N("Display", pos=(0, 245), size=(440, 80), tex="mate1/wire_wheel", kids=[
                    N("Digits", size=(420, 70), text=T("----", 56, (0.55, 1, 0.6, 1)))]),
                wrong_sign(W("level.wrong.register", "Wrong code."), (0, -360))],
        lock_class="KeyboardControl", back_extra=[L(p, "WrongSign", "Onback")], panel="mate1/register_panel",
        back_beh=[B("Myback0102", istrue=W0 + "/CashDrawer", mylist=[W0 + "/Register"])]))
    # Bust: three digit wheels of 0 to 7. A wheel's first press shows 0, so before
    # it (and after Back) the wheel stands at the digit before 0.
    p = V + "/BustView"
    BUST_FACE = "7"
    digits = [N("Digit%d" % i, pos=(-200 + i * 200, 0), size=(130, 130), tex="mate1/bust_wheel",
                text=T(BUST_FACE, 80, INK), click=[L(p, "HeadPassWord", "OnbuttonClick", i)]) for i in range(3)]
    out.append(view("BustView", W("level.caption.bust", "The plaster bust"), [
        B("HeadPassWord", Open=[W2 + "/BustOpen"], close=[W2 + "/Bust", p], nub=[0, 0, 0],
          buttonlist=[p + "/Digit%d" % i for i in range(3)], reslut="615", fileboxtrue=W3 + "/SafeOpen"),
        B("WheelFace", wheels=[p + "/Digit%d" % i for i in range(3)], face=BUST_FACE)],
        digits, lock_class="HeadPassWord", panel="mate1/bust_panel"))
    # Front door: four key slots
    p = V + "/DoorView"
    slots = []
    for i in range(4):
        slots.append(N("Base%d" % i, pos=(-240 + i * 160, 40), size=(130, 130), tex="mate1/slot_base"))
        slots.append(N("Slot%d" % i, pos=(-240 + i * 160, 40), size=(130, 130), tex=None, color=CLEAR,
                       click=[L(p, "KeySlots", "OnSlot", i)]))
    out.append(view("DoorView", W("level.caption.door", "The front door's lock"), [
        B("LockControl", itm=FRAME, changetexture=["mate1/slot2", "mate1/slot4", "mate1/slot7", "mate1/slot8"],
          Props=BAR, btlist=[p + "/Slot%d" % i for i in range(4)], Open=[W3 + "/Exit", W3 + "/DoorFrame"],
          close=[W3 + "/DoorClosedPic"], Result=["slot7", "slot2", "slot8", "slot4"], awnser=["", "", "", ""],
          mobliePhoneTrue=POWER_ON, Lock=p + "/Unlocked",
          listkey=[ITEMS_LATE(k) for k in ("Key2", "Key4", "Key7", "Key8")]),
        # A press on a filled slot takes its key back out; four keys in are a try.
        B("KeySlots", lock=p, wrong=p),
        B("WrongSign", opened=p + "/Unlocked", gate=POWER_ON, sign=DOOR_WRONG, shut=DOOR_NO_POWER,
          sound=WRONG_SOUND)],
        [N("Symbols", pos=(0, 210), size=(560, 100), tex="mate1/door_symbols")] + slots + [
            N("Unlocked", active=False, pos=(0, -150), size=(300, 60), tex="mate1/door_unlocked"),
            N("Hint", pos=(0, -260), size=(1300, 50),
              text=T(W("level.help.door", "Select a key, then a slot. Tap a key to take it back."), MIN_TEXT)),
        ], lock_class="LockControl", back_extra=[L(p, "WrongSign", "Onback")], panel="mate1/door_lock_panel"))
    # Coffee machine
    p = V + "/CoffeeView"
    out.append(view("CoffeeView", W("level.caption.coffee", "The coffee machine"), [], [
        N("Machine", pos=(0, -10), size=(1200, 700), tex="mate1/coffee_closeup"),
        N("WaterPic", active=False, pos=(-420, 40), size=(200, 120), tex="mate1/water_pic"),
        # A use target lies under its lid, which covers it until the lid is taken off.
        N("TankHole", active=False, pos=(-420, 170), size=(190, 66), tex="mate1/target_glow",
          click=[show(p + "/WaterSign"), show(p + "/NoWater", False)],
          beh=[B("se_button", a=7, doors=[]), B("NeedsItem", item=ITEMS_LATE("Jug"), itm=FRAME)]),
        N("TankLid", pos=(-420, 170), size=(200, 70), tex="mate1/tank_lid",
          click=[L(p + "/TankLid", "WaterLidChange", "OnWaterLidChange")],
          beh=[B("WaterLidChange", coffebutton=p + "/TankHole", WaterLid=p + "/TankLid", WaterItem=ITEMS_LATE("Jug")),
               B("se_button", a=4, doors=[])]),
        N("CupPic", active=False, pos=(0, 40), size=(200, 160), tex="mate1/cup_pic"),
        N("CoffeeStream", active=False, pos=(0, 180), size=(40, 120), tex="mate1/coffee_stream"),
        N("CupPlace", active=False, pos=(0, -120), size=(190, 66), tex="mate1/target_glow",
          click=[show(p + "/CupSign"), show(p + "/CupPlace", False)],
          beh=[B("NeedsItem", item=ITEMS_LATE("Cup"), itm=FRAME), B("se_button", a=12, doors=[])]),
        N("CupFlap", pos=(0, -120), size=(200, 70), tex="mate1/cup_flap",
          click=[L(p + "/CupFlap", "LidChange", "ChangeCoffeLid")],
          beh=[B("LidChange", Coffe=p + "/CupFlap", buttonCoffeitem=ITEMS_LATE("Cup"), buttonwater=p + "/CupPlace"),
               B("se_button", a=4, doors=[])]),
        # Cup and water both in: the cup on the tray, the water in the tank and the
        # sign, whichever came first (CupWaterChange leaves the other one's flag).
        N("ReadyPic", active=False, kids=[
            N("Water", pos=(-420, 40), size=(200, 120), tex="mate1/water_pic"),
            N("Cup", pos=(0, 40), size=(200, 160), tex="mate1/cup_pic"),
            N("Sign", pos=(0, -230), size=(300, 50), tex="mate1/ready_pic"),
        ]),
        N("BrewBtn", pos=(430, -150), size=(200, 80), tex="mate1/brew_btn",
          click=[L(p + "/BrewBtn", "JugeCup", "OnCup"), L(p + "/BrewBtn", "CoffeSuccessButton", "OnClick")],
          beh=[B("JugeCup", Water=p + "/WaterSign", CupTrue=p + "/CupIsSet", Onwater=p + "/BrewOk",
                 Nowater=p + "/NoWater"),
               B("CoffeSuccessButton", obj1=p + "/CupSign", obj2=p + "/WaterSign", obj3=p + "/BrewOk",
                 trueOBj=p + "/CoffeeStream", buttonOBJ=p + "/BrewBtn", coffesuccess=p + "/CoffeeDone"),
               B("se_button", a=7, doors=[])]),
        N("BrewOk", active=False, pos=(430, -60), size=(200, 40), tex="mate1/brew_ok"),
        N("NoWater", active=False, pos=(430, -60), size=(200, 40), tex="mate1/no_water"),
        N("CoffeeDone", active=False, kids=[
            N("FullCup", pos=(0, 40), size=(200, 160), tex="mate1/full_cup"),
            N("TakeCup", pos=(0, -250), size=(200, 70), tex="mate1/take_cup",
              # Taking the cup of coffee takes the cup: the machine brews with the cup
              # place alone, and the picture of a cup left in the room is not kept.
              click=[L(p + "/CoffeeDone/TakeCup", "changeCupState", "mychange"),
                     L(ITEMS_LATE("Cup"), "Props_button", "OnProps"),
                     L(ITEMS_LATE("Cup"), "Props_button", "OnPicture"),
                     show(p + "/CoffeeDone/FullCup", False), show(p + "/CoffeeDone/TakeCup", False),
                     show(p + "/CoffeeStream", False), show(p + "/BrewOk", False)],
              beh=[B("changeCupState", cupstate=p + "/CupPic", changecupstate=p + "/CoffeeTaken"),
                   B("se_button", a=1, doors=[])]),
        ]),
        N("CoffeeTaken", active=False, pos=(0, 40), size=(200, 40), tex="mate1/coffee_taken"),
        N("Signs", kids=[N("WaterSign", active=False), N("CupSign", active=False), N("CupIsSet", active=False)]),
    ], back_beh=[B("jugemats3active", mats3=p + "/CoffeeTaken", mats4=W0 + "/CoffeeMachine")]))
    return out


# The coffee sign nodes live under the view's Signs node; the fields above name them
# directly under the view, so fix the paths once here.
def fix_sign_paths(obj):
    p = V + "/CoffeeView/"
    if isinstance(obj, str):
        for s in ("WaterSign", "CupSign", "CupIsSet"):
            if obj == p + s:
                return p + "Signs/" + s
        return obj
    if isinstance(obj, dict):
        return {k: fix_sign_paths(v) for k, v in obj.items()}
    if isinstance(obj, list):
        return [fix_sign_paths(v) for v in obj]
    return obj


# ---- shared by every room's builder ----
# The pieces every room's level scene has in the same shape, for this tool and
# tools/build_room2.py alike: what differs from room to room comes in as parameters.

def boot(hidden):
    """All the walls start shown, so that everything on them starts with the scene,
    before the archive controller hooks its capture onto the buttons: a pick-up
    press then saves the item in the bar. Boot hides the walls `hidden` (those
    behind the first) on the first frame, and itself; a restored room has Boot
    hidden, so its walls stay as restored."""
    return N("Boot", animator={"play_on_start": "boot", "clips": [clip("boot", 0.0, [], [
        event(0.0, "Myback0102", "OnMybutton"), event(0.0, "Node", "set_active", False)])]},
             beh=[B("Myback0102", istrue=R + "/Boot", mylist=list(hidden))])


def nav(walls):
    """The arrows that turn between `walls`, and the menu back to the title."""
    nav = R + "/Nav"
    return N("Nav", beh=[B("LR_Button", mets=list(walls), m=0)], kids=[
        N("Left", pos=(-890, 70), size=(100, 200), tex="UI/arrow_left",
          click=[L(nav, "LR_Button", "Left_Right", -1)], beh=[B("se_button", a=4, doors=[])]),
        N("Right", pos=(890, 70), size=(100, 200), tex="UI/arrow_right",
          click=[L(nav, "LR_Button", "Left_Right", 1)], beh=[B("se_button", a=4, doors=[])]),
        N("Menu", pos=(-866, 470), size=(160, 80), tex="UI/menu",
          click=[L(nav + "/Menu", "Scense", "Onback")],
          beh=[B("se_back"), B("Scense", a=1, anim=C + "/Transition", scene="start")]),
    ])


def intro(pages):
    """The story told page by page over the room (its keyed `pages`), the arrows and
    the menu held off until it fades."""
    nav = R + "/Nav"
    return N("Intro", pos=(0, 0), size=(1920, 1080), tex="UI/intro_panel",
             animator={"clips": [
                 clip("mycolor", 0.5, [track("Text", "text_color", [(0, [1, 1, 1, 0]), (0.5, [1, 1, 1, 1])])]),
                 clip("mycolor1", 1.0, [track("", "color", [(0, [1, 1, 1, 1]), (1.0, [1, 1, 1, 0])])]),
             ]},
             beh=[B("ChangeSize", time=1.0, mytext=pages, usechangeText=R + "/Intro/Text", page=0,
                    Mypanel=R + "/Intro", buttonlist=[nav + "/Left", nav + "/Right", nav + "/Menu"],
                    mytime=1.0, anim=R + "/Intro"),
                  B("content2Back")],
             kids=[
                 N("Text", pos=(0, 60), size=(1400, 400), text=T("", 44), beh=[B("TextTool")]),
                 N("Next", pos=(0, -300), size=(200, 80), tex="UI/next",
                   click=[L(R + "/Intro", "ChangeSize", "ChangeText")], beh=[B("se_button", a=10, doors=[])]),
             ])


def way_out(wall, pos, size, tex, grow, sound):
    """The open way out on `wall`, its frame the wall's DoorFrame: a press records
    the escape, grows the picture by the scales `grow` (at one second, at two) and
    then plays the room's ending, which goes back to the title."""
    exit = wall + "/Exit"
    return N("Exit", active=False, pos=pos, size=size, tex=tex,
             click=[L(exit, "se_button", "Ondoor"), L(exit, "PlayAnimition", "OnbuttonClick"),
                    L(C + "/Finished", "FinishedMark", "Onfinished")],
             animator={"clips": [clip("endstart", 2.0, [
                 track("", "scale", [(0, [1, 1, 1]), (1.0, [grow[0], grow[0], 1]), (2.0, [grow[1], grow[1], 1])]),
             ], [event(2.0, "LevelGame", "Onlevel")])]},
             beh=[B("se_button", a=sound, doors=[wall + "/DoorFrame"]), B("PlayAnimition"),
                  B("LevelGame", anim=C + "/Transition", Congratulations=C + "/Congrats",
                    start_scene=exit, Music="Music"),
                  B("Scense", a=1, anim=C + "/Transition", scene="start")])


def save_room():
    """The press that saves the room, last on a button that changes what the save keeps."""
    return L(ARCHIVE, "JsonArchiveControl", "SaveLevelInfo")


def recipe(whole, part, button, whole_item, part_item, joined):
    """One way of putting two items together in the close-up: the item showing
    `whole` takes the item showing `part`, and `button` turns it to `joined`."""
    return {"ma1": whole, "ma2": part, "ps": CLOSEUP + "/" + button, "prop1": whole_item, "prop2": part_item,
            "driver1": None, "driver2": joined, "pa": False, "Assemble": False}


def closeup(recipes, buttons):
    """The close-up of the selected item, with its `recipes` and its `buttons`.
    Its buttons lie on its own picture or on the rail at its left, which take the
    presses around them: they never sit beside a button of the room or of a view.
    Close and the turns stand on the rail, off the picture, where they would hide
    a word of a page."""
    return N("CloseUp", active=False, pos=(600, 230), size=(480, 480), tex="UI/no_target",
             beh=[B("ykj", itm=FRAME, de=list(recipes))],
             kids=[
                 plaque("Rail", (-325, 0), (170, 480)),
                 N("Close", pos=(-325, 170), size=(100, 100), tex="UI/close", click=[show(CLOSEUP, False)],
                   beh=[B("se_back")]),
             ] + list(buttons))


def turn_button(name, item_path):
    """A turn button for a page an item may show in the close-up: its page's
    watcher (page_watcher) shows it while that page is on screen."""
    return N(name, active=False, pos=(-325, -170), size=(150, 60), tex="UI/turn",
             click=[L(item_path, "Props_button", "OnPicture"), save_room()], beh=[B("se_button", a=10, doors=[])])


def page_watcher(page, button, cup, full_cup, spot):
    """Shows the close-up's `button` while it shows the picture `page`. The same
    watcher swaps the `cup` item's picture for `full_cup` once it is filled at `spot`."""
    return B("onCOffe", obj=CLOSEUP, t=page, myobj=CLOSEUP + "/" + button, itm=FRAME,
             Props14=cup, textre=full_cup, coffe=spot)


def room_canvas(root_node, closeup_node, signs=(), spots=()):
    """The room's canvas: its Root, and outside it what every room lays over its
    walls (the room's `signs` among them, and its empty `spots` after the no-target)."""
    return canvas([
        root_node,
        # Outside Root, so the room's saved tree keeps its shape: the mark of a
        # finished room, shown when the player comes back into the open room.
        N("Finished", beh=[B("FinishedMark", mark=C + "/Finished/Mark")], kids=[
            # On a plaque low on the wall, clear of the room's pictures and of the
            # close-up (and above the used sign's place).
            plaque("Mark", (0, -300), (1000, 58), active=False,
                   text=T(W("level.finished", "You escaped! NEW GAME on the title plays again."), MIN_TEXT,
                          (1, 0.92, 0.6, 1)))]),
    ] + list(signs) + [
        # The title's sound switch again, outside Root: entering the room applies the
        # stored choice to the room's own music, and the player can change it here.
        N("Sound", pos=(880, 480), size=(80, 80), tex="UI/sound_on", click=[L(C + "/Sound", "Mute", "Onmute")],
          beh=[B("Mute", music="Music", on="UI/sound_on", off="UI/sound_off")]),
        hint_button(),
        save_notice((-560, -366)),
        # 15 slots of MIN_HIT pitch (the items keep their hit size in the bar) within
        # the small phone's 1920 units.
        N("Bar", pos=(0, -468), size=(1916, 150), tex="UI/bar",
          layout={"kind": "row", "cell_size": [118, 118], "spacing": [MIN_HIT - 118, 0], "padding": [16, 16]}),
        # Shown for a moment when a used item is selected: just over the bar, on a
        # dark plaque of its own, since it lies on whatever wall or view is open.
        plaque(USED_SIGN.rsplit("/", 1)[1], (0, -358), (360, 58), alpha=0.85, active=False,
               text=T(W("level.used", "Already used."), 40, NO_POWER_AMBER)),
        N("Holder", active=False),
        # Its press opens the close-up.
        N("Frame", active=False, size=(124, 124), tex="UI/frame", click=[], beh=[B("se_button", a=10, doors=[])]),
        closeup_node,
        N("NoTarget", active=False, click=[]),
    ] + list(spots) + [
        hint_card(),
        N("Congrats", animator={"clips": [clip("js", 1.0, [
            track("Banner", "active", [(0, [1])]),
            track("Banner", "scale", [(0, [0.4, 0.4, 1]), (0.6, [1.1, 1.1, 1]), (1.0, [1, 1, 1])]),
        ])]}, kids=[N("Banner", active=False, pos=(0, 120), size=(1000, 240), tex="UI/congrats")]),
        transition(C),
    ])


def room_nodes(cv, save_version, props, room, hints, watchers_node, music_node):
    """The scene's nodes around the room's canvas `cv`: its archive (the items
    `props` in their save order; `room` names a later room's own save), the level
    controller, the hint model, the watchers and the music."""
    info = {"SaveVersion": save_version, "BundleVersion": 1, "OpenNum": 0}
    return common_top() + [
        cv,
        N("Archive", beh=[B("JsonArchiveControl", prpo=BAR, dy=HOLDER, props=list(props), info=info, initInfo=info,
                            **({"room": room} if room else {}))]),
        N("Level", beh=[B("LevelControl", Root=R)]),
        hints,
        watchers_node,
        music_node,
    ]


def room_on_load():
    """Before any scene-start step: a save of an older layout of the room is
    replaced by the initial archive instead of being paired with the wrong nodes."""
    return [L("Archive", "JsonArchiveControl", "StartInit")]


def hint_puzzles(puzzles, prefix=""):
    """The hint model's `puzzles` with their words by key: a puzzle's name and
    tiers are keyed by its id (ids are never renamed) under the room's key
    `prefix`, their English in the room's hint table (tools/level_hints.py)."""
    out = []
    for puzzle in puzzles:
        p = dict(puzzle)
        p["name"] = W("%shints.%s.name" % (prefix, p["id"]), p["name"])
        p["tiers"] = [W("%shints.%s.tier%d" % (prefix, p["id"], i + 1), t) for i, t in enumerate(p["tiers"])]
        out.append(p)
    return out


def hints_model(puzzles, quiet_text, done_text, prefix=""):
    """The hint model over the hint card: quiet while the story shows, `done_text`
    once the room is solved."""
    return N("Hints", beh=[B(
        "Hints", puzzles=hint_puzzles(puzzles, prefix), quiet=["active " + R + "/Intro"],
        card=HINT_CARD, title=HINT_CARD + "/Title", body=HINT_CARD + "/Body", more=HINT_CARD + "/More",
        video=HINT_CARD + "/Video", answer_after_video=False,
        title_format=W("hints.title_format", "Hint {tier} of {tiers}: {name}"),
        idle_title=W("hints.idle_title", "Hints"),
        quiet_text=quiet_text,
        done_text=done_text,
        waiting_text=W("hints.waiting", "The answer comes after the video."),
        no_video_text=W("hints.no_video", "No video just now. Try again in a moment."))])


# ---- the café's level scene ----

INTRO = [W("level.intro.%d" % (i + 1), page) for i, page in enumerate([
    "Closing time at the Night Cafe.\\nYou fell asleep at the corner table...",
    "The lights are low and the front door is locked:\\nits electronic lock has four key slots and no power.",
    "Find the four keys, bring the power back,\\nand get out before sunrise.\\n\\nPress Next to begin.",
])]


def root():
    return N("Root", kids=[
        boot([W1, W2, W3]),
        N("Walls", kids=[wall0(), wall1(), wall2(), wall3()]),
        nav([W0, W1, W2, W3]),
        N("Power", kids=[
            N("PowerOff", pos=(640, 490), size=(200, 50), tex="mate1/power_off"),
            N("PowerOn", active=False, pos=(640, 490), size=(200, 50), tex="mate1/power_on",
              animator={"clips": [clip("changeTransparency", 5.5, [
                  track("PowerFlash", "color", [(0, [1, 1, 1, 1]), (4.5, [1, 1, 1, 1]), (5.5, [1, 1, 1, 0])]),
              ])]},
              beh=[B("playChangeTran", anim=POWER_ON, obj=POWER_ON + "/PowerFlash")],
              kids=[N("PowerFlash", active=False, pos=(-640, -90), size=(600, 120), tex="mate1/power_flash")]),
        ]),
        # The views come after the power sign and its flash: an open view covers them.
        N("Views", kids=views()),
        intro(INTRO),
    ])


def cafe_closeup():
    return closeup(
        [recipe("mate1/flashlight_off", "mate1/battery", "Assemble", ITEMS_LATE("Flashlight"),
                ITEMS_LATE("Battery"), "mate1/flashlight_on")],
        [N("Assemble", active=False, pos=(-75, -165), size=(200, 70), tex="UI/assemble",
           click=[L(ITEMS_LATE("Flashlight"), "Props_button", "OnPicture"),
                  show(W1 + "/ShelfGate"),
                  L(ITEMS_LATE("Battery"), "Props_button", "Onback"),
                  save_room()],
           beh=[B("se_button", a=12, doors=[])])]
        + [turn_button(name, ITEMS_LATE(item_name))
           for name, item_name in (("TurnNoteA", "Note"), ("TurnNoteB", "Note"), ("TurnNoteC", "Note"),
                                   ("TurnReceipt", "Receipt"), ("TurnReceiptB", "Receipt"))])


def watchers():
    def turner(t, myobj):
        return page_watcher("mate1/" + t, myobj, ITEMS_LATE("Cup"), "mate1/cup_coffee", W0 + "/PourSpot")
    p = V + "/CoffeeView"
    return N("Watchers", beh=[
        turner("note_p1", "TurnNoteA"), turner("note_p2", "TurnNoteB"), turner("note_p3", "TurnNoteC"),
        turner("receipt_front", "TurnReceipt"), turner("receipt_back", "TurnReceiptB"),
        B("CupWaterChange", SignObj=p + "/CoffeeTaken", watersign=p + "/WaterSign", cupsign=p + "/CupSign",
          water=p + "/WaterPic", cup=p + "/CupPic", waterandcup=p + "/ReadyPic", coffesuccess=p + "/CoffeeDone"),
    ])


HINT_CARD = C + "/HintCard"
HINT_AMBER = (1, 0.92, 0.6, 1)


def hint_button():
    # Beside the menu, on every wall and over every view (it is drawn after Root),
    # in the one gap of the top edge that no wall or view has a button under.
    return N("Hint", pos=(-437, 470), size=(140, 70), tex="UI/hint", click=[L("Hints", "Hints", "Open")],
             beh=[B("se_button", a=10, doors=[])])


def hint_card():
    # Modal: its shade takes every press behind it. The body wraps within its node.
    return N(HINT_CARD.rsplit("/", 1)[1], active=False, kids=[
        shade(),
        N("Panel", pos=(0, 40), size=(1300, 700), tex="UI/panel"),
        N("Title", pos=(0, 300), size=(1100, 60), text=T("", 44, HINT_AMBER)),
        N("Body", pos=(0, 90), size=(1120, 300), text=dict(T("", 42), wrap=True)),
        N("More", pos=(0, -200), size=(200, 80), tex="UI/hint_more",
          click=[L("Hints", "Hints", "More")], beh=[B("se_button", a=10, doors=[])]),
        N("Video", active=False, pos=(0, -200), size=(440, 80), tex="UI/hint_video",
          click=[L("Hints", "Hints", "More")], beh=[B("se_button", a=10, doors=[])]),
        N("Close", pos=(585, 325), size=(80, 80), tex="UI/close",
          click=[L("Hints", "Hints", "Close")], beh=[B("se_back")]),
    ])


def cafe_hints():
    return hints_model(
        level_hints.PUZZLES,
        quiet_text=W("hints.quiet", "Read the story first: the hints start once you are in the cafe."),
        done_text=W("hints.done", "Nothing left to solve: the front door is open. Walk out!"))


def level_scene(room=None):
    """The level; with `room`, the same level as a later room of that name (the
    tests' second room), its save apart from the first room's."""
    ITEMS.clear()
    cv = room_canvas(root(), cafe_closeup(), signs=[
        # The front door's wrong sign, drawn over its view: outside Root too, so
        # saves of the room made before the sign existed still fit its tree.
        # Both fit the lock's display (about 680 units wide) at MIN_TEXT.
        wrong_sign(W("level.wrong.door", "These keys do not open the door."), (0, -80),
                   name=DOOR_WRONG.rsplit("/", 1)[1], size=MIN_TEXT),
        # Beside it, the sign of a dead lock: a key put in before the power is back.
        N(DOOR_NO_POWER.rsplit("/", 1)[1], active=False, pos=(0, -80), size=(700, 60),
          text=T(W("level.no_power.door", "No power: the lock is dead."), MIN_TEXT, NO_POWER_AMBER)),
        # The same for the register and the safe (their views lie 70 units up). The
        # register's is where its Wrong sign shows, on the counter under the keys.
        # The safe's is too long for its Wrong sign's place beside the caption: it
        # lies on a dark plaque across the top of the safe's door, under the hint.
        N(REGISTER_NO_POWER.rsplit("/", 1)[1], active=False, pos=(0, -290), size=(700, 60),
          text=T(W("level.no_power.register", "No power: the register is dead."), MIN_TEXT, NO_POWER_AMBER)),
        plaque(SAFE_NO_POWER.rsplit("/", 1)[1], (0, 257), (700, 56), alpha=0.8, active=False,
               text=T(W("level.no_power.safe", "No power: the safe's lock is dead."), MIN_TEXT, NO_POWER_AMBER)),
    ])
    nodes = room_nodes(cv, SAVE_VERSION, [ITEMS_LATE(n) for n in ITEM_ORDER], room, cafe_hints(), watchers(),
                       music())
    nodes = fix_sign_paths(resolve_late(nodes))
    assert sorted(ITEMS) == sorted(ITEM_ORDER), sorted(ITEMS)
    if room:
        return {"scene": room, "build_index": 3, "on_load": room_on_load(), "nodes": nodes}
    return {"scene": "level", "build_index": 1, "on_load": room_on_load(), "nodes": nodes}


# ---- the title ----

# The rooms the title lists, in order: each its level scene (the room's name, and
# the prefix of its own save: the first room's keys have none) and its name on
# the title. Every room is open from the start: the rooms are separate stories,
# and a player stuck in one has the other (README, "Rooms"). Room two joins with
# one more line:
#     ("room2", W("title.room.room2", "The Lighthouse")),
def shipped_rooms():
    return [("level", W("title.room.level", "The Night Cafe")),
            ("room2", W("title.room.room2", "The Lighthouse"))]


def room_row(room, name, pos, first):
    """A room on the title: its name, its state and hints used, Continue and New
    game. The first room's buttons keep the title's paths from before there were
    rooms (Canvas/Title/NewGame, Canvas/Title/Continue, Canvas/Confirm), so what
    plays the first room from the title still does; a later room's lie in its own
    node, Canvas/Title/Room_<room>, with its question Canvas/Confirm_<room>."""
    t = C + "/Title"
    row = t if first else t + "/Room_" + room
    confirm = C + "/Confirm" + ("" if first else "_" + room)
    card = row + "/Card"
    x, y = pos
    # The buttons' places are the row's own; the first room's lie on the title.
    bx, by = (x, y) if first else (0, 0)
    scense = B("Scense", a=1, anim=C + "/Transition", scene=room)
    # Edges and texts on multiples of 3 units: whole pixels on a 720-line screen,
    # where the window's and the browser's rounding of a half pixel differ.
    texts = plaque("Card", (bx, by), (1722, 210), kids=[
        N("Name", pos=(-400, 51), size=(860, 64), text=T(name, 52, (1, 0.92, 0.6, 1), "left")),
        N("State", pos=(-400, -12), size=(860, 52), text=T("", 42, WHITE, "left")),
        N("Hints", pos=(-400, -66), size=(860, 48), text=T("", MIN_TEXT, (0.85, 0.85, 0.85, 1), "left")),
    ], beh=[B("FinishedMark", room=room, state=card + "/State", hints=card + "/Hints",
              new_text=W("title.room.new", "New: not started yet"),
              started_text=W("title.room.started", "Started: continue where you left off"),
              escaped_text=W("title.room.escaped", "Escaped! Well done."),
              hints_none=W("title.room.hints_none", "Without a single hint"),
              hints_one=W("title.room.hints_one", "1 hint used"),
              hints_many=W("title.room.hints_many", "{n} hints used"))])
    buttons = [
        N("Continue", pos=(bx + 360, by), size=(320, 90), tex="UI/btn_continue",
          click=[L(row + "/Continue", "Scense", "OnPlay")], beh=[scense, B("se_button", a=12, doors=[])]),
        N("NewGame", pos=(bx + 700, by), size=(320, 90), tex="UI/btn_new", click=[show(confirm)],
          beh=[B("se_button", a=12, doors=[])]),
    ]
    question = N("Confirm" + ("" if first else "_" + room), active=False, kids=[
        shade(),
        N("Panel", size=(1000, 560), tex="UI/panel"),
        N("Room", pos=(0, 215), size=(900, 60), text=T(name, 48, (1, 0.92, 0.6, 1))),
        N("Question", pos=(0, 140), size=(900, 80), text=T(W("confirm.question", "Start a new game?"), 56)),
        N("Warning", pos=(0, 50), size=(900, 60),
          text=T(W("confirm.warning", "The game you have started will be erased."), MIN_TEXT)),
        N("Yes", pos=(-220, -150), size=(320, 90), tex="UI/btn_new",
          click=[L(row, "start", "OnLevel_0"), L(card, "FinishedMark", "Onnewgame"),
                 L(confirm + "/Yes", "Scense", "OnPlay")],
          beh=[scense, B("se_button", a=12, doors=[])]),
        N("No", pos=(220, -150), size=(320, 90), tex="UI/btn_continue", click=[show(confirm, False)],
          beh=[B("se_back")]),
    ])
    new_game = B("start", m=False, room=room, warning=confirm + "/Warning")
    if first:
        return [texts] + buttons, new_game, question
    return [N("Room_" + room, pos=(x, y), beh=[new_game], kids=[texts] + buttons)], None, question


def start_scene(rooms=None):
    rooms = shipped_rooms() if rooms is None else rooms
    t = C + "/Title"
    more = C + "/MorePanel"
    games = [(W("more.game%d" % i, name), i)
             for i, name in enumerate(["Lighthouse Keeper", "Greenhouse at Dawn", "The Last Tram"])]
    infors = [{"AndroidName": name, "AndroidLink": "https://example.com/night-cafe/games/%d" % i,
               "AndroidIcon": "UI/game_icon_%d" % i, "IosName": name,
               "IosLink": "https://example.com/night-cafe/games/%d" % i, "IosIcon": "UI/game_icon_%d" % i}
              for name, i in games]
    scense = lambda target: B("Scense", a=1, anim=C + "/Transition", scene=target)
    # The rows from the top, 240 units apart, under the game's name.
    rows, questions, title_beh = [], [], []
    for i, (room, name) in enumerate(rooms):
        nodes, new_game, question = room_row(room, name, (0, 171 - 240 * i), i == 0)
        rows += nodes
        questions.append(question)
        if new_game:
            title_beh.append(new_game)
    cv = canvas([
        N("Title", size=(1920, 1080), tex="UI/title", beh=title_beh, kids=[
            N("Name", pos=(0, 380), size=(1400, 120), text=T(W("title.name", "THE NIGHT CAFE"), 96, (1, 0.92, 0.6, 1)),
              beh=[B("TextSpacing", _textSpacing=8.0)]),
        ] + rows + [
            N("Settings", pos=(-170, -380), size=(320, 90), tex="UI/btn_settings",
              click=[L(t + "/Settings", "PlayTOPMusic", "OnSettingButtonClick"), L(t + "/Settings", "Scense", "OnPlay")],
              beh=[B("PlayTOPMusic"), scense("setting")]),
            N("More", pos=(170, -380), size=(320, 90), tex="UI/btn_more", click=[L(more, "MoreGame", "Show")],
              beh=[B("se_button", a=12, doors=[])]),
            N("Sound", pos=(850, 450), size=(100, 100), tex="UI/sound_on", click=[L(t + "/Sound", "Mute", "Onmute")],
              beh=[B("Mute", music="Music", on="UI/sound_on", off="UI/sound_off")]),
        ]),
        save_notice((0, 500)),
        N("MorePanel", active=False, beh=[B("MoreGame", Infors=infors, MoreGameContainer=more + "/List")], kids=[
              shade(),
              N("Panel", size=(1000, 700), tex="UI/panel"),
              N("Caption", pos=(0, 300), size=(800, 60), text=T(W("more.caption", "More games"), 48)),
              N("List", pos=(0, 20), size=(800, 420),
                layout={"kind": "column", "cell_size": [800, 120], "spacing": [0, 16], "padding": [0, 0]},
                kids=[N("Entry", size=(800, 120), tex="UI/more_entry", click=[],
                        beh=[B("se_button", a=12, doors=[])], kids=[
                    N("Icon", pos=(-330, 0), size=(100, 100), tex="UI/game_icon_0"),
                    N("Name", pos=(60, 0), size=(600, 80), text=T("", 40, INK, "left")),
                ])]),
              N("Close", pos=(460, 310), size=(80, 80), tex="UI/close", click=[L(more, "MoreGame", "OnBtnCloseClick")],
                beh=[B("se_back")]),
              N("Privacy", pos=(0, -290), size=(320, 90), tex="UI/btn_privacy", click=[L(more, "MoreGame", "Onprav")],
                beh=[B("se_button", a=12, doors=[])]),
          ]),
        # A room's new game erases its saved one: it asks first, and nothing else
        # on the title takes a press meanwhile.
    ] + questions + [
        transition(C),
    ])
    return {"scene": "start", "build_index": 0, "nodes": common_top() + [music(), cv]}


def setting_scene():
    p = C + "/Panel"
    cv = canvas([
        N("Backdrop", size=(1920, 1080), tex="UI/title"),
        N("Panel", size=(1000, 700), tex="UI/panel", kids=[
              # `setting` hangs the music's mute on its own node's button: on a node
              # without an area no finger ever presses it, so a tap on the panel
              # leaves the music playing.
              N("Setting", size=(0, 0), click=[],
                beh=[B("setting", music="Music", on="UI/sound_on", off="UI/sound_off", mute=p + "/Sound")]),
              N("Caption", pos=(0, 280), size=(800, 60), text=T(W("settings.caption", "Settings"), 56)),
              N("SoundLabel", pos=(-150, 155), size=(300, 60), text=T(W("settings.sound", "Sound"), 40)),
              N("Sound", pos=(150, 155), size=(100, 100), tex="UI/sound_on", click=[]),
              # The language spoken, by its own name: a press turns to the next one
              # and reloads the panel in it. A full finger's height (MIN_HIT), its
              # rows of hit area clear of the sound switch's and Save's.
              N("LanguageLabel", pos=(-150, 20), size=(300, 60), text=T(W("settings.language", "Language"), 40)),
              plaque("Language", (150, 20), (300, MIN_HIT), alpha=0.85, text=T("", 40),
                     click=[L(p + "/Language", "LanguageButton", "Next")],
                     beh=[B("LanguageButton", scene="setting"), B("se_button", a=12, doors=[])]),
              N("Save", pos=(0, -108), size=(320, 90), tex="UI/btn_save",
                click=[L(p + "/Setting", "setting", "OnSava"), show(p + "/Saved")], beh=[B("se_button", a=5, doors=[])]),
              N("Saved", active=False, pos=(0, -186), size=(800, 50),
                text=T(W("settings.saved", "Your game is saved."), MIN_TEXT, (0.6, 1, 0.6, 1))),
              N("Back", pos=(0, -262), size=(140, 70), tex="UI/back",
                click=[L(p + "/Back", "PlayTOPMusic", "Onback"), L(p + "/Back", "Scense", "Onback")],
                beh=[B("se_back"), B("PlayTOPMusic"), B("Scense", a=1, anim=C + "/Transition", scene="start")]),
          ]),
        transition(C),
    ])
    return {"scene": "setting", "build_index": 2, "nodes": common_top() + [music(), cv]}


# ---- writing ----

def write_json(path, obj, compact=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if compact:
        text = json.dumps(obj, separators=(",", ":"), ensure_ascii=False)
    else:
        text = json.dumps(obj, indent=1, ensure_ascii=False) + "\n"
    write_text(path, text)


def write_text(path, text):
    """Writes only a change, and whole: a running game or test never reads half a scene."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


# The words of the page the browser build plays in, outside any scene: a
# section of their own in each table ("page"), beside the scenes' "texts".
PAGE_TEXTS = {}


def page_words():
    """The page's own words: its loading card, its card for a game open in
    another tab, its card for a phone held upright, what it says when the game
    stops. The page takes them from the tables (src/platform/web/split_assets.py
    writes them into it); {message} is the browser's own."""
    for key, english in [
            ("page.loading", "Loading…"),
            ("page.tab_elsewhere", "The game is open in another tab."),
            ("page.play_here", "Play here"),
            ("page.tab_stopped", "The game is now played in another tab; this one no longer saves."),
            ("page.tab_newer", "A newer game was saved since this tab opened; this one no longer saves."),
            ("page.turn_phone", "Turn your phone sideways to play."),
            ("page.stopped", "The game stopped: {message}"),
            ("page.could_not_start", "The game could not start: {message}")]:
        if PAGE_TEXTS.setdefault(key, english) != english:
            raise ValueError("the page's text %s is defined twice, differently" % key)


def register_lettering():
    """The words drawn in the pictures, from the lettering table that
    tools/make_level_assets.py writes where it defines them: a language's own
    drawings (textures/<code>/...) are left out, their words are that table's."""
    codes = {name[:-5] for name in os.listdir(os.path.join(ASSETS, "lang")) if name.endswith(".json")}
    with open(os.path.join(ASSETS, "textures", "lettering.json"), encoding="utf-8") as f:
        lettering = json.load(f)
    for picture, entry in lettering.items():
        if picture.split("/")[0] not in codes:
            for word in entry["letters"]:
                if "key" in word:
                    W(word["key"], word["text"])


# Keys that another room's builder writes into the same table (tools/build_room2.py):
# a run of this tool keeps them as they are.
OTHER_ROOMS = ("room2.",)


def write_english(mine=None):
    """assets/lang/en.json: the English of every text the scenes name and every
    word the pictures draw, by key in order, so a change of words shows as a small
    diff. The other tables are written by hand against it
    (tests/level/test_level_languages.cpp checks them).
    `mine` is the key prefix of a room's own builder, which writes only its keys
    and keeps every other; without it, the keys of OTHER_ROOMS are kept. The
    page's own words (the browser build's, outside any scene) are a section of
    their own, "page"."""
    register_lettering()
    path = os.path.join(ASSETS, "lang", "en.json")
    try:
        with open(path, encoding="utf-8") as f:
            old_table = json.load(f)
        old, old_page = old_table["texts"], old_table.get("page", {})
    except (OSError, ValueError, KeyError):
        old, old_page = {}, {}
    ours = (lambda key: key.startswith(mine)) if mine else (lambda key: not key.startswith(OTHER_ROOMS))
    texts = {k: v for k, v in old.items() if not ours(k)}
    texts.update({k: v for k, v in TEXTS.items() if ours(k)})
    # The page's words are this tool's; a room's builder keeps them as they are.
    page = old_page if mine else PAGE_TEXTS
    table = {"language": "English", "texts": dict(sorted(texts.items())), "page": dict(sorted(page.items()))}
    write_json(path, table)


# The tests' second room: the level again under another room's name, and a title
# that lists both (tests/level/test_level_rooms.cpp). Its name is not the game's
# text, so it is written as it is, not keyed.
FIXTURE_ROOM = "annex"
FIXTURE_DIR = os.path.normpath(os.path.join(HERE, "..", "tests", "fixtures", "rooms", "scenes"))


def write_two_room_fixture():
    # The first room and the annex: the tests hold the fixture to two rooms
    # whatever the game ships.
    rooms = shipped_rooms()[:1] + [(FIXTURE_ROOM, "The Annex")]
    write_json(os.path.join(FIXTURE_DIR, "start.json"), start_scene(rooms))
    write_json(os.path.join(FIXTURE_DIR, FIXTURE_ROOM + ".json"), level_scene(FIXTURE_ROOM))


# The initial archive and the screenshots, for every room's builder.

def provisional_archive(save_version=SAVE_VERSION):
    """A stand-in initial archive for the very first build (the scene's check wants
    one); --escape replaces it with the room's own capture."""
    return {"sound": False, "activeSelf": [], "textureName": [], "buttonEnabled": [], "LevelClear": False,
            "SaveVersion": save_version, "BundleVersion": 1, "OpenNum": 0, "ColorList": []}


def initial_archive_version(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f).get("SaveVersion")
    except (OSError, ValueError, AttributeError):
        return None


def play_headless(escape, assets, scene, lines, data, name="play"):
    """Plays `scene` headless through the script `lines` (kept as `name`.script in
    the data folder `data`, which the game then uses)."""
    script = os.path.join(data, name + ".script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([escape, "--headless", "--script", script, "--assets", assets, "--scene", scene,
                    "--data-dir", data], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def capture_initial_archive(escape, assets, scene="level", archive_file="ArchiveFile.Json"):
    """Plays the fresh room `scene` headless, lets one harmless press (the story's
    Next, which changes only a text) capture it, and returns the text of its archive
    file `archive_file` (a later room's has the room's name before the first room's)."""
    data = tempfile.mkdtemp(prefix="escape-init-")
    try:
        play_headless(escape, assets, scene,
                      ["frames 2", "click Canvas/Root/Intro/Next", "expect file %s exists" % archive_file],
                      data, "capture")
        with open(os.path.join(data, archive_file), encoding="utf-8") as f:
            return f.read()
    finally:
        shutil.rmtree(data, ignore_errors=True)


def write_initial_archive(escape, path, save_version=SAVE_VERSION, scene="level", archive_file="ArchiveFile.Json"):
    """The room's initial archive at `path`: with `escape`, the room's own capture;
    without, a stand-in when the one there is of another save version."""
    # The capture starts from a stand-in that restores nothing: a restore from the
    # archive in place would bring back its pictures over the scene's new ones.
    if escape or initial_archive_version(path) != save_version:
        write_json(path, provisional_archive(save_version), compact=True)
    if escape:
        text = capture_initial_archive(escape, ASSETS, scene, archive_file)
        record = json.loads(text)
        assert record["SaveVersion"] == save_version, record["SaveVersion"]
        write_text(path, text)
        print("initial archive: %d nodes" % len(record["activeSelf"]))


def take_screenshots(escape, assets, out_dir, scripts):
    """Plays each (name, lines) of `scripts(out_dir)` from the title, headless and
    with a fresh data folder each; their screenshot lines draw into `out_dir`."""
    os.makedirs(out_dir, exist_ok=True)
    out_dir = os.path.abspath(out_dir)
    data = tempfile.mkdtemp(prefix="escape-shots-")
    try:
        for name, lines in scripts(out_dir):
            folder = os.path.join(data, name)
            os.makedirs(folder)
            play_headless(escape, assets, "start", lines, folder, name)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    print("wrote the screenshots under %s" % out_dir)


def cafe_shots(out_dir):
    """The four walls right after the story, and the front door's lock just solved,
    from docs/solution.script."""
    walls = ["click Canvas/Title/NewGame", "click Canvas/Confirm/Yes", "wait 1.2"] + ["click Canvas/Root/Intro/Next"] * 3 + ["wait 1.2"]
    for i in range(4):
        walls.append("screenshot %s/wall%d.png" % (out_dir, i))
        walls.append("click Canvas/Root/Nav/Right")
    solution = os.path.join(HERE, "..", "docs", "solution.script")
    solved = []
    with open(solution, encoding="utf-8") as f:
        for line in f:
            solved.append(line.rstrip("\n"))
            if line.startswith("expect active Canvas/Root/Views/DoorView/Unlocked true"):
                solved.append("screenshot %s/door-unlocked.png" % out_dir)
                break
    return [("walls", walls), ("solved", solved)]


def builder_args(argv):
    """A room builder's options, `[--escape BUILD/escape [--screenshots DIR]]`: the
    escape binary and the screenshots' folder, each None when not given."""
    escape = shots = None
    if len(argv) >= 2 and argv[0] == "--escape":
        escape = argv[1]
        if len(argv) >= 4 and argv[2] == "--screenshots":
            shots = argv[3]
    return escape, shots


def main(argv):
    escape, shots = builder_args(argv)
    write_json(os.path.join(ASSETS, "scenes", "start.json"), start_scene())
    write_json(os.path.join(ASSETS, "scenes", "setting.json"), setting_scene())
    write_json(os.path.join(ASSETS, "scenes", "level.json"), level_scene())
    page_words()
    write_english()
    write_two_room_fixture()
    write_initial_archive(escape, os.path.join(ASSETS, "text", "InitArchiveFile.json"))
    print("wrote start, level and setting under %s" % os.path.join(ASSETS, "scenes"))
    if shots:
        take_screenshots(escape, ASSETS, shots, cafe_shots)


if __name__ == "__main__":
    main(sys.argv[1:])
