#!/usr/bin/env python3
# Writes the lock fixture's scenes, tiny textures (PNG) and silent sounds (WAV)
# under tests/fixtures/locks/assets. Needs Python's standard library and make_fixture_assets.py.
"""Re-run after changing the lists below; the output is byte-for-byte stable."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixture_assets import png_bytes, wav_bytes, write  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "tests", "fixtures", "locks", "assets")

TEXTURES = {
    "mate1/wall": (200, 190, 170, 255),
    "mate1/arrow": (40, 40, 40, 255),
    "mate1/closed": (90, 60, 30, 255),
    "mate1/opened": (240, 220, 120, 255),
    "mate1/mark": (200, 30, 30, 255),
    "mate1/flash": (255, 255, 255, 255),
    # the key-slot lock: key pictures in the bar, and each key's slot picture
    "mate1/item1": (10, 200, 10, 255),
    "mate1/item2": (200, 10, 10, 255),
    "mate1/item4": (10, 10, 200, 255),
    "mate1/item7": (200, 200, 10, 255),
    "mate1/item8": (10, 200, 200, 255),
    "mate1/slot_a": (120, 10, 10, 255),
    "mate1/slot_b": (10, 10, 120, 255),
    "mate1/slot_c": (120, 120, 10, 255),
    "mate1/slot_d": (10, 120, 120, 255),
    "mate1/frame": (255, 200, 0, 128),
    "mate1/closeup": (250, 250, 250, 255),
    "UI/bar": (30, 30, 30, 200),
}
# the disks' digits "mate1/_0" .. "mate1/_9" and the picture wheels' p0 .. p9
for d in range(10):
    TEXTURES[f"mate1/_{d}"] = (20 * d, 255 - 20 * d, 128, 255)
    TEXTURES[f"mate1/p{d}"] = (255 - 20 * d, 128, 20 * d, 255)

# Sound effects: name -> length in milliseconds of silence
SOUNDS = {
    "tick": 30,     # sound-effect 12, every press
    "chime": 120,   # sound-effect 5, a lock opens
    "unlock": 150,  # sound-effect 27, the key-slot lock opens
    "alt": 30,      # sound-effect 7, a picture wheel's own press sound
    "pickup": 60,   # sound-effect 1, an item is collected
    "blank": 10,    # every other index
}


# ---- scenes ----
# Sound-effect clips by index: 1 pickup, 5 chime, 7 alt, 12 tick, 27 unlock.
OUN = ["blank"] * 28
OUN[1], OUN[5], OUN[7], OUN[12], OUN[27] = "pickup", "chime", "alt", "tick", "unlock"


def call(target, cls, op, arg=None):
    listener = {"target": target, "class": cls, "call": op}
    if arg is not None:
        listener["arg"] = arg
    return listener


def button(name, x, y, listeners, texture="mate1/wall", **extra):
    node = {"name": name, "position": [x, y, 0], "size": [0.8, 0.8],
            "image": {"texture": texture}, "button": {"on_click": listeners}}
    node.update(extra)
    return node


def picture(name, x, y, texture, active=True):
    node = {"name": name, "position": [x, y, 0], "size": [0.8, 0.8], "image": {"texture": texture}}
    if not active:
        node["active"] = False
    return node


def gate(name):
    return {"name": name, "active": False}


def level(scene, root_children, props=(), frame=False):
    """The frame every lock fixture shares: app controller, Root, level save."""
    # Hud units are hundredths: a picked-up item (100 x 100) is one unit wide. The
    # save walks the tree in order, so nodes that move (items into the bar, the
    # frame onto an item) stay at its end, where their order comes back the same.
    # The archive and the level restorer come after Root: Root's buttons start
    # first, so the save hooked onto them runs after their own listeners.
    hud = [{"name": "Bar", "size": [800, 100], "image": {"texture": "UI/bar"},
            "layout": {"kind": "row", "cell_size": [100, 100], "spacing": [10, 0]}}]
    if frame:
        hud.append({"name": "Frame", "active": False, "position": [650, 0, 0], "size": [100, 100],
                    "image": {"texture": "mate1/frame"}, "button": {"on_click": []}})
    return {
        "scene": scene, "build_index": 1,
        "nodes": [
            {"name": "AppController", "audio": {"clip": None, "loop": False},
             "behaviours": [{"class": "Volume", "fields": {"sound": "AppController", "oun": OUN}}]},
            {"name": "Root", "children": list(root_children) + [
                {"name": "OutOfPlay", "active": False},
                # a press that only the level save listens to
                button("Wall", 8, 4.4, []),
                {"name": "Hud", "position": [0, -4.5, 0], "scale": [0.01, 0.01, 1], "children": hud},
            ]},
            {"name": "Archive", "behaviours": [{"class": "JsonArchiveControl", "fields": {
                "prpo": "Root/Hud/Bar", "dy": "Root/OutOfPlay", "props": list(props),
                "info": {"SaveVersion": "1", "BundleVersion": 1, "OpenNum": 0},
                "initInfo": {"SaveVersion": "1", "BundleVersion": 1, "OpenNum": 0}}}]},
            {"name": "Level", "behaviours": [{"class": "LevelControl", "fields": {"Root": "Root"}}]},
        ]}


def rotating_scene():
    a = "Root/ArrowView"
    arrows = {"name": "ArrowView", "position": [0, 4, 0],
              "behaviours": [{"class": "Arrow_password", "fields": {
                  "Prompt_information": "Root/ArrowGate",
                  "Direction": [f"{a}/Arrow{i}" for i in range(4)],
                  "Disappear": "Root/ArrowClosed", "Open": "Root/ArrowOpened", "num": "1230"}}],
              "children": [button(f"Arrow{i}", -7 + i, 0, [call(a, "Arrow_password", "On_Num", i)],
                                  "mate1/arrow") for i in range(4)] + [
                  button("NoArrow", -3, 0, [call(a, "Arrow_password", "On_Num", 7)]),
                  button("Back", -2, 0, [call(a, "Arrow_password", "Onback")])]}

    p = "Root/PictureView"
    pics = [f"mate1/p{d}" for d in range(10)]
    wheels = [{"n": 0, "Initial_value": 0, "num_button": f"{p}/Wheel{i}",
               "num_texture": pics if i == 0 else pics[:3]} for i in range(3)]
    pictures = {"name": "PictureView", "position": [0, 2, 0],
                "behaviours": [{"class": "Password", "fields": {
                    "num": wheels, "Prompt_information": "Root/PictureGate",
                    "xyy_1": "Root/PictureClosed", "xyy_2": "Root/PictureCover",
                    "xyy_3": "Root/PictureOpened", "xyy_4": "Root/PictureReward",
                    "Answer": "120"}}],
                "children": [button(f"Wheel{i}", -7 + i, 0, [call(p, "Password", "On_Num", i)],
                                    "mate1/p0") for i in range(3)] + [
                    button("Back", -3, 0, [call(p, "Password", "Onback")])]}

    l = "Root/LetterView"
    letters = {"name": "LetterView", "position": [0, 0, 0],
               "behaviours": [{"class": "Letter_pass", "fields": {
                   "Prompt_information": ["Root/LetterGate1", "Root/LetterGate2"],
                   "Disappear": "Root/LetterClosed", "Open": "Root/LetterOpened",
                   "Le": [{"Direction": f"{l}/Wheel{i}", "Letter_num": ["A", "B", "C", "D"],
                           "number": 0, "nums": 0} for i in range(3)],
                   "num": "BCD"}}],
               "children": [button(f"Wheel{i}", -7 + i, 0, [call(l, "Letter_pass", "On_Num", i)],
                                   text={"text": "A"}) for i in range(3)] + [
                   button("Back", -3, 0, [call(l, "Letter_pass", "Onback")])]}

    d = "Root/DiskView"

    def disk(i):
        return {"name": f"Disk{i}", "position": [2 + i, 0, 0],
                "children": [{"name": f"Pos{j}", "position": [0, 0.1 * j, 0], "size": [0.1, 0.1],
                              "image": {"texture": f"mate1/_{j}"}} for j in range(10)]}

    disks = {"name": "DiskView", "position": [0, -2, 0],
             "behaviours": [{"class": "Password_lock", "fields": {
                 "Prompt_information": "Root/DiskGate",
                 "Disk": [{"num": 0, "n": -1 - i, "number": [f"{d}/Disk{i}/Pos{j}" for j in range(10)]}
                          for i in range(2)],
                 "Disappear": "Root/DiskClosed", "Open": "Root/DiskOpened"}}],
             "children": [button(f"Turn{i}", -7 + i, 0, [call(d, "Password_lock", "OnRight_left", i)])
                          for i in range(2)] + [
                 button("OpenControl", -5, 0, [call(d, "Password_lock", "OnOpen")]),
                 button("Back", -3, 0, [call(d, "Password_lock", "Onback")]),
                 disk(0), disk(1)]}

    s = "Root/SymbolView"
    symbols = {"name": "SymbolView", "position": [0, -3.3, 0],
               "behaviours": [{"class": "MyPassword", "fields": {
                   "myNumbers": [{"image": f"{s}/Symbol{i}", "number": 0} for i in range(3)]}}],
               "children": [button(f"Symbol{i}", -7 + i, 0, [call(s, "MyPassword", "Onbutclick", i)],
                                   image={"texture": "mate1/mark", "color": [1, 1, 1, 0]})
                            for i in range(3)]}

    gates = ["ArrowGate", "PictureGate", "LetterGate1", "LetterGate2", "DiskGate"]
    return level("locks_rotating", [
        arrows, picture("ArrowClosed", 4, 4, "mate1/closed"),
        picture("ArrowOpened", 5, 4, "mate1/opened", False), gate("ArrowGate"),
        pictures, picture("PictureClosed", 4, 2, "mate1/closed"),
        picture("PictureCover", 5, 2, "mate1/closed"),
        picture("PictureOpened", 6, 2, "mate1/opened", False),
        picture("PictureReward", 7, 2, "mate1/opened", False), gate("PictureGate"),
        letters, picture("LetterClosed", 4, 0, "mate1/closed"),
        picture("LetterOpened", 5, 0, "mate1/opened", False),
        gate("LetterGate1"), gate("LetterGate2"),
        disks, picture("DiskClosed", 4, -2, "mate1/closed"),
        picture("DiskOpened", 5, -2, "mate1/opened", False), gate("DiskGate"),
        symbols,
        button("Gates", 8, 3.3, [call("Root/" + g, "Node", "set_active", True) for g in gates]),
    ])


def textwheel_scene():
    def wheels(path, cls, op):
        return [button(f"Wheel{i}", -7 + i, 0, [call(path, cls, op, i)], text={"text": ""})
                for i in range(3)]

    h = "Root/HeadView"
    head = {"name": "HeadView", "position": [0, 3, 0],
            "behaviours": [{"class": "HeadPassWord", "fields": {
                # the view itself is among the hidden nodes: the opening hides its owner
                "Open": ["Root/HeadOpened"], "close": ["Root/HeadView", "Root/HeadClosed"],
                "nub": [0, 0, 0], "buttonlist": [f"{h}/Wheel{i}" for i in range(3)],
                "reslut": "250", "fileboxtrue": "Root/HeadGate"}}],
            "children": wheels(h, "HeadPassWord", "OnbuttonClick") + [
                button("Back", -3, 0, [call(h, "HeadPassWord", "Onback")])]}

    w = "Root/WordView"
    word = {"name": "WordView", "position": [0, 0, 0],
            "behaviours": [{"class": "MYlock", "fields": {
                "true1": "Root/WordGate1", "true2": "Root/WordGate2", "true3": "Root/WordGate3",
                "UseMynumber": [{"number": ["A", "B", "C", "D", "E"], "nub": 0} for _ in range(3)],
                "mytext": [f"{w}/Wheel{i}" for i in range(3)],
                "Open": ["Root/WordOpened"], "close": ["Root/WordClosed"],
                "buttonlist": [f"{w}/Wheel{i}" for i in range(3)],
                "result": "BCA"}}],
            "children": wheels(w, "MYlock", "OnMybuttonClick") + [
                button("Back", -3, 0, [call(w, "MYlock", "Onback")])]}

    gates = ["HeadGate", "WordGate1", "WordGate2", "WordGate3"]
    return level("locks_textwheel", [
        head, picture("HeadClosed", 4, 3, "mate1/closed"),
        picture("HeadOpened", 5, 3, "mate1/opened", False), gate("HeadGate"),
        word, picture("WordClosed", 4, 0, "mate1/closed"),
        picture("WordOpened", 5, 0, "mate1/opened", False),
        gate("WordGate1"), gate("WordGate2"), gate("WordGate3"),
        button("Gates", 8, 3.3, [call("Root/" + g, "Node", "set_active", True) for g in gates]),
    ])


def inventory(items):
    """Items lying in the room, with the selection frame, close-up and use targets
    they share. `items` maps a node name to its current picture."""
    room = {"name": "Room", "children": []}
    targets = {"name": "Targets", "children": []}
    for k, (name, pic) in enumerate(items.items()):
        room["children"].append({
            "name": name, "position": [4 + k, -3.3, 0], "size": [0.8, 0.8],
            "image": {"texture": pic}, "button": {"on_click": []},
            "behaviours": [{"class": "Props_button", "fields": {
                "PropsXX": "Root/CloseUp", "pe": [pic], "Props": "Root/Hud/Bar", "itm": "Root/Hud/Frame",
                "fe": [f"Root/Targets/{name}Use"], "savenu": k, "sx": "Root/OutOfPlay"}}]})
        targets["children"].append(dict(button(f"{name}Use", 8, 1 - k, []), active=False))
    shared = [
        room, targets,
        dict(button("CloseUp", 8, -3.3, [call("Root/CloseUp", "Node", "set_active", False)],
                    "mate1/closeup"), active=False),
    ]
    props = [f"Root/Room/{name}" for name in items]
    return shared, props


def sequence_scene():
    g = "Root/GridView"
    grid = {"name": "GridView", "position": [0, 3.5, 0],
            "behaviours": [{"class": "Matrix_password", "fields": {
                "Prompt_information": "Root/GridGate", "Disappear": "Root/GridClosed",
                "Open": "Root/GridOpened", "number": [f"{g}/Cell{i}" for i in range(6)],
                "value1": "30521", "value2": ""}}],
            "children": [button(f"Cell{i}", -7 + i, 0, [call(g, "Matrix_password", "OnPassword", i)],
                                "mate1/mark") for i in range(6)] + [
                button("Back", -1, 0, [call(g, "Matrix_password", "Onback")])]}

    k = "Root/KeyboardView"
    keyboard = {"name": "KeyboardView", "position": [0, 1.5, 0],
                "behaviours": [{"class": "KeyboardControl", "fields": {
                    "OBJactive": "Root/KeyboardGate", "answer": "",
                    "Openlist": ["Root/KeyboardOpened"],
                    "Closelist": ["Root/KeyboardClosed", "Root/KeyboardView"], "result": "CAB"}}],
                "children": [button(f"Key{c}", -7 + i, 0, [call(k, "KeyboardControl", "Keyin", c)])
                             for i, c in enumerate("ABC")] + [
                    button("Enter", -3, 0, [call(k, "KeyboardControl", "MyEnter")]),
                    button("Back", -2, 0, [call(k, "KeyboardControl", "Onback")])]}

    c = "Root/ColorView"
    colours = {"name": "ColorView", "position": [0, -0.5, 0],
               "behaviours": [{"class": "ColorButtonControl", "fields": {
                   "Answer": "", "result": "2013",
                   "Openlist": ["Root/ColorOpened"], "Closelist": ["Root/ColorClosed"],
                   "ButtonList": [f"{c}/Colour{i}" for i in range(4)], "PS5": "Root/Room/Battery"}}],
               "children": [button(f"Colour{i}", -7 + i, 0,
                                   [call(c, "ColorButtonControl", "OnColorButtonClick", i)],
                                   image={"texture": "mate1/flash", "color": [1, 1, 1, 0]})
                            for i in range(4)] + [
                   button("FlagA", -2, 0, [call(c, "ColorButtonControl", "ChangeIsTrue")]),
                   button("FlagB", -1, 0, [call(c, "ColorButtonControl", "ChangeIsTrue2")]),
                   button("Back", 0, 0, [call(c, "ColorButtonControl", "Onback")])]}

    shared, props = inventory({"Battery": "mate1/item1"})
    gates = ["GridGate", "KeyboardGate"]
    return level("locks_sequence", [
        grid, picture("GridClosed", 2, 3.5, "mate1/closed"),
        picture("GridOpened", 3, 3.5, "mate1/opened", False), gate("GridGate"),
        keyboard, picture("KeyboardClosed", 2, 1.5, "mate1/closed"),
        picture("KeyboardOpened", 3, 1.5, "mate1/opened", False), gate("KeyboardGate"),
        colours, picture("ColorClosed", 2, -0.5, "mate1/closed"),
        picture("ColorOpened", 3, -0.5, "mate1/opened", False),
        button("Gates", 8, 3.3, [call("Root/" + g, "Node", "set_active", True) for g in gates]),
    ] + shared, props=props, frame=True)


def multikey_scene():
    v = "Root/SlotView"
    slots = {"name": "SlotView", "position": [0, 2, 0],
             "behaviours": [{"class": "LockControl", "fields": {
                 "itm": "Root/Hud/Frame",
                 "changetexture": ["mate1/slot_a", "mate1/slot_b", "mate1/slot_c", "mate1/slot_d"],
                 "Props": "Root/Hud/Bar", "btlist": [f"{v}/Slot{i}" for i in range(3)],
                 "Open": ["Root/SlotOpened"], "close": ["Root/SlotClosed"],
                 # the middle slot must stay empty
                 "Result": ["slot_a", "", "slot_c"], "awnser": ["", "", ""],
                 "mobliePhoneTrue": "Root/PhoneGate", "Lock": "Root/SlotLockOpen",
                 "listkey": ["Root/Room/Key2", "Root/Room/Key7"]}}],
             "children": [button(f"Slot{i}", -7 + i, 0, [call(v, "LockControl", "OnLockButton", i)],
                                 image={"texture": None, "color": [1, 1, 1, 0]}) for i in range(3)] + [
                 button("Back", -3, 0, [call(v, "LockControl", "Onback")])]}
    shared, props = inventory({"Key2": "mate1/item2", "Key4": "mate1/item4", "Key7": "mate1/item7",
                               "Stone": "mate1/item1"})
    return level("locks_multikey", [
        slots, picture("SlotClosed", 2, 2, "mate1/closed"),
        picture("SlotOpened", 3, 2, "mate1/opened", False),
        picture("SlotLockOpen", 4, 2, "mate1/opened", False), gate("PhoneGate"),
        button("Gates", 8, 3.3, [call("Root/PhoneGate", "Node", "set_active", True)]),
    ] + shared, props=props, frame=True)


SCENES = {
    "locks_rotating": rotating_scene,
    "locks_textwheel": textwheel_scene,
    "locks_sequence": sequence_scene,
    "locks_multikey": multikey_scene,
}


def to_json(value, indent=0):
    """JSON with short objects and lists on one line, so the scenes stay readable."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 100 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {to_json(v, indent + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if all(not isinstance(v, (dict, list)) for v in value):
        lines, line = [], ""
        for v in value:  # scalars packed several to a line
            item = json.dumps(v, ensure_ascii=False)
            if line and len(pad) + len(line) + len(item) + 2 > 100:
                lines.append(pad + line + ",")
                line = ""
            line = f"{line}, {item}" if line else item
        return "[\n" + "\n".join(lines + [pad + line]) + "\n" + " " * indent + "]"
    items = [pad + to_json(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    for name, colour in sorted(TEXTURES.items()):
        write(os.path.join(out, "textures", name + ".png"), png_bytes(4, 4, colour))
    for name, ms in SOUNDS.items():
        write(os.path.join(out, "sounds", name + ".wav"), wav_bytes(ms))
    for name, build in SCENES.items():
        write(os.path.join(out, "scenes", name + ".json"), (to_json(build()) + "\n").encode())
    print(f"wrote {len(TEXTURES)} textures, {len(SOUNDS)} sounds and {len(SCENES)} scenes "
          f"under {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
