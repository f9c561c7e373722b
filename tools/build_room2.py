#!/usr/bin/env python3
# Builds room two, the Lighthouse, from the compact description below, with the
# café's node vocabulary (tools/build_level.py), and its initial archive.
"""Usage: tools/build_room2.py [--escape BUILD/escape [--screenshots DIR]]

Writes assets/scenes/room2.json and room two's keys ("room2.") into
assets/lang/en.json. With --escape it also plays the freshly loaded room headless,
lets it capture itself once, and writes that capture as the room's initial archive,
assets/rooms/room2/text/InitArchiveFile.json. With --screenshots it also draws the
four walls and the views into DIR. docs/level-design.md ("Room two") explains the
room; keep the two together. Bump SAVE_VERSION whenever the tree under Root changes
shape."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_level as kit  # noqa: E402  (the node vocabulary and what every scene shares)
import room2_hints  # noqa: E402  (the hint model: tools/room2_hints.py)
from build_level import B, CLEAR, DIM, INK, L, MIN_TEXT, N, T, W, show  # noqa: E402

HERE = kit.HERE
ASSETS = kit.ASSETS
SCENE = "room2"
ROOM = "rooms/room2"  # the room's own asset folder, under assets/
SAVE_VERSION = "lighthouse-2"

C = kit.C
R = kit.R
W0 = R + "/Walls/Wall0"  # the desk
W1 = R + "/Walls/Wall1"  # the window
W2 = R + "/Walls/Wall2"  # the great lamp
W3 = R + "/Walls/Wall3"  # the door to the stairs
V = kit.V
FRAME = kit.FRAME
NO_SPOT = C + "/NoSpot"

ITEMS = {}
ITEM_ORDER = ["Logbook", "Crank", "OilCan", "Burner", "Wick", "Matches"]

LETTERS = ["A", "E", "L", "S", "T", "W"]          # the chest's wheels, the flag chart's letters
POINTS = ["N", "NE", "E", "SE", "S"]               # the door's wheels, the bearing dial's points
LENSES = ["red", "green", "white", "amber"]        # the signal box's lenses, in index order
PAPER = (0.2, 0.13, 0.08, 1)                       # ink on the chart's and the dial's paper


def sound(own, shared):
    """The index in the sound table of room two's own effect `own`, once the table
    (tools/build_level.py's SOUNDS, the app controller's, which outlives every
    scene) lists it; until then the shared effect `shared`."""
    return kit.SOUNDS.index(own) if own in kit.SOUNDS else shared


FOGHORN = sound("r2_foghorn", 3)   # else the knock
FLAME = sound("r2_flame", 8)       # else the switch
RATCHET = sound("r2_ratchet", 9)   # else the coin's drop


def pic(name):
    return "mate1/r2_" + name


def item(name, parent, pos, picture, **fields):
    """An inventory item lying in the room (the café's, with room two's item table)."""
    return kit.item(name, parent, pos, picture, items=ITEMS, order=ITEM_ORDER, folder=pic(""), **fields)


def late(name):
    return kit.ITEMS_LATE(name)


def resolve(obj):
    return kit.resolve_late(obj, ITEMS)


def hotspot(name, pos, size, picture, view, extra=()):
    return kit.hotspot(name, pos, size, pic(picture), view, extra=extra)


# ---- the walls ----

def wall0():
    w = W0
    # The flag chart: six flags, each with its letter under it (a text, so no word
    # is painted in a picture).
    letters = []
    for i, letter in enumerate(LETTERS):
        x, y = -190 + (i % 3) * 190, 20 - (i // 3) * 175
        letters.append(N("Letter%d" % i, pos=(x, y), size=(90, 56), text=T(letter, 48, PAPER)))
    return N("Wall0", pos=(0, 70), size=(1920, 940), tex=pic("wall0"), kids=[
        N("FlagChart", pos=(-470, 190), size=(600, 380), tex=pic("flag_chart"), kids=letters),
        N("ChestOpen", active=False, pos=(-470, -270), size=(340, 190), tex=pic("chest_open")),
        item("Wick", w, (-470, -270), "wick", size=(110, 110)),
        hotspot("Chest", (-470, -270), (340, 190), "chest", "ChestView"),
        item("Logbook", w, (60, -190), "log_p1", size=(150, 150),
             rep=kit.leafing(["log_p1", "log_p2", "log_p3"]), zh=1),
        N("BoxOpen", active=False, pos=(520, 90), size=(300, 360), tex=pic("box_open")),
        item("OilCan", w, (520, 40), "oilcan", size=(120, 120)),
        # Opening the view fits no crank and pulls no lever: the box's two flags
        # are not kept, so each visit starts with both to do.
        hotspot("SignalBox", (520, 90), (300, 360), "box", "SignalView",
                extra=[show(V + "/SignalView/CrankIn", False), show(V + "/SignalView/LeverOn", False)]),
    ])


def wall1():
    w = W1
    return N("Wall1", pos=(0, 70), size=(1920, 940), tex=pic("wall1"), kids=[
        N("Ship", pos=(-330, 140), size=(460, 240), tex=pic("ship")),
        N("ShipFlags", active=False, pos=(-330, 140), size=(460, 240), tex=pic("ship_flags")),
        item("Crank", w, (-330, -175), "crank", size=(140, 140)),
        N("HangingLamp", pos=(480, 300), size=(200, 200), tex=pic("hanging_lamp")),
        N("ChartLight", active=False, pos=(480, 300), size=(200, 200), tex=pic("hanging_lamp_lit")),
        N("ChartOpen", active=False, pos=(480, -170), size=(440, 230), tex=pic("chart_open")),
        item("Burner", w, (480, -200), "burner_empty", size=(130, 130),
             rep=["burner_empty", "burner_oil", "burner_ready"], zh=1, targets=[W2 + "/SocketGate/Socket"]),
        hotspot("ChartClosed", (480, -170), (440, 230), "chart_table", "ChartView"),
    ])


def wall2():
    w = W2
    return N("Wall2", pos=(0, 70), size=(1920, 940), tex=pic("wall2"), kids=[
        N("GreatLamp", pos=(-250, 60), size=(420, 560), tex=pic("great_lamp")),
        # The burner in the lamp, and on its wick the spot the matches light.
        N("BurnerIn", active=False, pos=(-250, -40), size=(160, 110), tex=pic("burner_in"), kids=[
            N("Flame", active=False, pos=(0, 140), size=(150, 110), tex=pic("target"),
              click=[show(w + "/LampLit"), show(W3 + "/Bearing"), L(w + "/BurnerIn/Flame", "Node", "set_active", False)],
              beh=[B("se_button", a=FLAME, doors=[])]),
        ]),
        N("LampLit", active=False, pos=(-250, 60), size=(420, 560), tex=pic("lamp_lit")),
        # Opened by the burner's last recipe: the socket shows only for a ready burner.
        N("SocketGate", active=False, pos=(-250, -40), kids=[
            N("Socket", active=False, size=(180, 120), tex=pic("target"),
              click=[show(w + "/BurnerIn"), L(w + "/SocketGate/Socket", "Node", "set_active", False)],
              beh=[B("se_button", a=8, doors=[])]),
        ]),
        N("CoatOpen", active=False, pos=(420, 20), size=(220, 400), tex=pic("coat_open")),
        item("Matches", w, (420, -70), "matches", size=(110, 110), targets=[w + "/BurnerIn/Flame"]),
        N("Coat", pos=(420, 20), size=(220, 400), tex=pic("coat"),
          click=[show(w + "/CoatOpen"), show(w + "/Coat", False)], beh=[B("se_button", a=10, doors=[])]),
    ])


def wall3():
    w = W3
    return N("Wall3", pos=(0, 70), size=(1920, 940), tex=pic("wall3"), kids=[
        # Behind the open door's picture, whose doorway lets it through.
        N("StairLight", active=False, pos=(0, -60), size=(240, 420), tex=pic("stair_light")),
        kit.way_out(w, (0, -60), (320, 500), pic("door_open"), (1.05, 1.1), sound=FOGHORN),
        hotspot("DoorClosed", (0, -60), (320, 500), "door", "DoorView"),
        N("DoorFrame", active=False,
          beh=[B("se_door", open=[w + "/DoorClosed", w + "/Exit", w + "/StairLight"], op=[False, True, True])]),
        bearing(w),
    ])


def bearing(w):
    """The bearing the lit lamp throws above the door: the sea side of a compass,
    north on the left, south on the right, its points as texts."""
    spots = {"N": (-150, -62), "NE": (-100, 40), "E": (0, 80), "SE": (100, 40), "S": (150, -62)}
    labels = [N("Point" + name, pos=spots[name], size=(80, 50), text=T(name, MIN_TEXT + 2, PAPER)) for name in POINTS]
    return N("Bearing", active=False, pos=(0, 318), size=(400, 250), tex=pic("bearing"), kids=labels)


# ---- the views ----

def views():
    view = kit.view
    out = []
    # The signal box: four lenses, their lights, the crank hole and the lever.
    p = V + "/SignalView"
    parts = []
    for i, colour in enumerate(LENSES):
        parts.append(N("Lens%d" % i, pos=(-390 + i * 200, -40), size=(150, 150), tex=pic("lens_" + colour), kids=[
            N("Flash", size=(150, 150), tex=pic("lens_flash"), color=CLEAR,
              click=[L(p, "ColorButtonControl", "OnColorButtonClick", i), L(p, "MyPassword", "Onbutclick", i),
                     L(p, "WrongSign", "OnTry")]),
        ]))
        parts.append(N("Light%d" % i, pos=(-390 + i * 200, 170), size=(70, 70), tex=pic("light"), color=DIM))
    restart = [L(p, "ColorButtonControl", "Onback"), L(p, "MyPassword", "Onback"), L(p, "WrongSign", "Onback")]
    parts += [
        # The crank hole takes a press while the crank is held (NeedsItem): fitting
        # it uses nothing, as every visit fits it again; opening the box uses it.
        N("CrankSlot", pos=(500, 130), size=(150, 150), tex=pic("crank_hole"),
          click=[L(p, "ColorButtonControl", "ChangeIsTrue")] + restart + [show(p + "/CrankIn")],
          beh=[B("NeedsItem", item=late("Crank"), itm=FRAME), B("se_button", a=RATCHET, doors=[])]),
        N("CrankIn", active=False, pos=(500, 130), size=(150, 150), tex=pic("crank_in")),
        N("Lever", pos=(500, -170), size=(140, 190), tex=pic("lever_up"),
          click=[L(p, "ColorButtonControl", "ChangeIsTrue2")] + restart + [show(p + "/LeverOn")],
          beh=[B("se_button", a=8, doors=[])]),
        N("LeverOn", active=False, pos=(500, -170), size=(140, 190), tex=pic("lever_down")),
        N("Reset", active=False, click=[L(p, "ColorButtonControl", "Onback"), L(p, "MyPassword", "Onback")]),
        kit.wrong_sign(W("room2.wrong.signal", "No answer from the sea."), (-400, 370), size=MIN_TEXT),
    ]
    out.append(view("SignalView", W("room2.caption.signal", "The signal box"), [
        B("ColorButtonControl", result="1032", Openlist=[W0 + "/BoxOpen", W1 + "/ChartLight", W1 + "/ShipFlags"],
          Closelist=[W0 + "/SignalBox", p], ButtonList=[p + "/Lens%d/Flash" % i for i in range(4)],
          PS5=late("Crank")),
        B("MyPassword", myNumbers=[{"image": p + "/Light%d" % i, "number": 0} for i in range(4)]),
        B("WrongSign", opened=W0 + "/BoxOpen", sign=p + "/Wrong", reset=p + "/Reset", sound=kit.WRONG_SOUND,
          presses=4, delay=0.5)],
        parts, lock_class="ColorButtonControl",
        back_extra=[L(p, "MyPassword", "Onback"), L(p, "WrongSign", "Onback"), show(p + "/CrankIn", False),
                    show(p + "/LeverOn", False)],
        panel=pic("signal_panel")))

    # The chart table: nine brass stars.
    p = V + "/ChartView"
    stars = [N("Star%d" % i, pos=(-220 + (i % 3) * 220, 200 - (i // 3) * 210 - 30), size=(150, 150),
               tex=pic("star_mark"), click=[L(p, "Matrix_password", "OnPassword", i), L(p, "WrongSign", "OnTry")])
             for i in range(9)]
    out.append(view("ChartView", W("room2.caption.chart", "The chart table"), [
        B("Matrix_password", Prompt_information=W1 + "/ChartLight", Disappear=W1 + "/ChartClosed",
          Open=W1 + "/ChartOpen", number=[p + "/Star%d" % i for i in range(9)], value1="20468", value2=""),
        B("mypass"),
        B("WrongSign", opened=W1 + "/ChartOpen", gate=W1 + "/ChartLight", sign=p + "/Wrong", reset=p + "/Reset",
          sound=kit.WRONG_SOUND, presses=5)],
        stars + [N("Reset", active=False, click=[L(p, "Matrix_password", "Onback")]),
                 kit.wrong_sign(W("room2.wrong.chart", "The drawer stays shut."), (0, -370))],
        lock_class="Matrix_password", back_extra=[L(p, "WrongSign", "Onback")], panel=pic("chart_panel")))

    # The sea chest: four letter wheels.
    p = V + "/ChestView"
    wheels = [N("Wheel%d" % i, pos=(-330 + i * 220, -30), size=(150, 150), tex=pic("wheel"),
                text=T(LETTERS[0], 80, INK), click=[L(p, "Letter_pass", "On_Num", i)]) for i in range(4)]
    out.append(view("ChestView", W("room2.caption.chest", "The sea chest"), [
        B("Letter_pass", Prompt_information=[W1 + "/ShipFlags"], Disappear=W0 + "/Chest", Open=W0 + "/ChestOpen",
          Lock_name=LETTERS[0],
          Le=[{"Direction": p + "/Wheel%d" % i, "Letter_num": LETTERS, "number": 0, "nums": 0} for i in range(4)],
          num="SALT")], wheels, lock_class="Letter_pass", panel=pic("chest_panel")))

    # The door: three point wheels, framed red, green and blue as the needles.
    p = V + "/DoorView"
    frames = ["red", "green", "blue"]
    points = [N("Point%d" % i, pos=(-280 + i * 280, 10), size=(210, 150), tex=pic("point_" + frames[i]),
                text=T(POINTS[0], 72, INK), click=[L(p, "MYlock", "OnMybuttonClick", i)]) for i in range(3)]
    out.append(view("DoorView", W("room2.caption.door", "The door to the stairs"), [
        B("MYlock", true1=W2 + "/LampLit", true2=W3 + "/Bearing", true3=W2 + "/BurnerIn",
          UseMynumber=[{"number": POINTS, "nub": 0} for _ in range(3)],
          mytext=[p + "/Point%d" % i for i in range(3)], Open=[W3 + "/Exit", W3 + "/DoorFrame"],
          close=[W3 + "/DoorClosed", p], buttonlist=[p + "/Point%d" % i for i in range(3)], result="ENES"),
        # Back empties the wheels; they read N again, the point before a first press's NE.
        B("WheelFace", wheels=[p + "/Point%d" % i for i in range(3)], face=POINTS[0])],
        points + [
            N("Help", pos=(0, -250), size=(1300, 50),
              text=T(W("room2.help.door", "Set each wheel where its needle points."), MIN_TEXT)),
        ], lock_class="MYlock", panel=pic("door_panel")))
    return out


INTRO = [W("room2.intro.%d" % (i + 1), page) for i, page in enumerate([
    "Fog over Gull Rock. You wake in the lighthouse's watch room:\\nthe great lamp has gone out.",
    "Out in the dark a ship is feeling its way towards the rocks,\\nand the door to the stairs is locked.",
    "Signal the ship, light the lamp again,\\nand find your way down.\\n\\nPress Next to begin.",
])]


def root():
    walls = [W0, W1, W2, W3]
    return N("Root", kids=[
        kit.boot(walls[1:]),
        N("Walls", kids=[wall0(), wall1(), wall2(), wall3()]),
        kit.nav(walls),
        N("Views", kids=views()),
        kit.intro(INTRO),
    ])


PAGES = ["log_p1", "log_p2", "log_p3"]


def closeup():
    def recipe(first, second, button, part, after):
        return kit.recipe(pic(first), pic(second), button, late("Burner"), late(part), pic(after))

    def combine(name, pos, part, extra=()):
        # The burner's next picture, the part used up, the room saved.
        return N(name, active=False, pos=pos, size=(200, 70), tex="UI/assemble",
                 click=[L(late("Burner"), "Props_button", "OnPicture"), L(late(part), "Props_button", "Onback")]
                 + list(extra) + [kit.save_room()],
                 beh=[B("se_button", a=7 if part == "OilCan" else 12, doors=[])])

    return kit.closeup(
        [recipe("burner_empty", "oilcan", "AssembleOil", "OilCan", "burner_oil"),
         recipe("burner_oil", "wick", "AssembleWick", "Wick", "burner_ready")],
        [combine("AssembleOil", (-75, -165), "OilCan"),
         combine("AssembleWick", (140, -165), "Wick", [show(W2 + "/SocketGate")])]
        + [kit.turn_button("TurnLog%s" % "ABC"[i], late("Logbook")) for i in range(len(PAGES))])


def watchers():
    # One turn button for each page of the logbook, shown while the close-up shows
    # that page. The cup fields of the watcher are the café's; here they watch nothing.
    return N("Watchers", beh=[
        kit.page_watcher(pic(page), "TurnLog%s" % "ABC"[i], late("Logbook"), pic("log_p1"), NO_SPOT)
        for i, page in enumerate(PAGES)])


def hints_model():
    return kit.hints_model(
        room2_hints.PUZZLES, prefix="room2.",
        quiet_text=W("room2.hints.quiet", "Read the story first: the hints start once you are in the watch room."),
        done_text=W("room2.hints.done", "Nothing left to solve: the door to the stairs is open. Go down!"))


def room_scene():
    ITEMS.clear()
    # The café's canvas, with room two's close-up and its spot for nothing.
    cv = kit.room_canvas(root(), closeup(), spots=[N("NoSpot", active=False)])
    nodes = kit.room_nodes(cv, SAVE_VERSION, [late(n) for n in ITEM_ORDER], SCENE, hints_model(), watchers(),
                           kit.music("r2_music_loop"))
    nodes = resolve(nodes)
    assert sorted(ITEMS) == sorted(ITEM_ORDER), sorted(ITEMS)
    return {"scene": SCENE, "build_index": 3, "room": ROOM, "on_load": kit.room_on_load(), "nodes": nodes}


# ---- writing ----

def init_archive_path():
    return os.path.join(ASSETS, ROOM, "text", "InitArchiveFile.json")


# The room keeps its save apart from the café's, under its level scene's name.
ARCHIVE_FILE = SCENE + ".ArchiveFile.Json"


def room_shots(out_dir):
    """The four walls right after the story and each view opened along the
    solution (docs/room2-solution.script, which starts on the title)."""
    lines = []
    with open(os.path.join(HERE, "..", "docs", "room2-solution.script"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith("expect active Canvas/Root/Intro false"):
                for i in range(4):
                    lines += ["screenshot %s/room2-wall%d.png" % (out_dir, i), "click Canvas/Root/Nav/Right"]
            if line.startswith("#! shot "):
                lines.append("screenshot %s/%s" % (out_dir, line.split()[2]))
    return [("shots", lines)]


def main(argv):
    escape, shots = kit.builder_args(argv)
    kit.write_json(os.path.join(ASSETS, "scenes", SCENE + ".json"), room_scene())
    kit.write_english(mine="room2.")
    kit.write_initial_archive(escape, init_archive_path(), SAVE_VERSION, SCENE, ARCHIVE_FILE)
    print("wrote %s under %s" % (SCENE, os.path.join(ASSETS, "scenes")))
    if shots:
        kit.take_screenshots(escape, ASSETS, shots, room_shots)


if __name__ == "__main__":
    main(sys.argv[1:])
