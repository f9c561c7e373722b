#!/usr/bin/env python3
# Writes the hint fixture level, tests/fixtures/items/assets/scenes/items_hints.json:
# the inventory fixture's room with a hint model over it, its card and button, and
# an ad controller for the answer held behind the rewarded video; and beside the
# scenes, bad_hints.json: the same level with conditions that name no node and no item.
"""Re-run after changing items.json or the model below; the output is stable."""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "tests", "fixtures", "items", "assets", "scenes")
ROOM = "Canvas/Root/Room/"
CARD = "Canvas/HintCard"


def node(name, pos=None, size=None, texture=None, active=True, click=None, text=None, children=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if pos is not None:
        n["position"] = [pos[0], pos[1], 0]
    if size is not None:
        n["size"] = list(size)
    if texture is not None:
        n["image"] = {"texture": texture}
    if click is not None:
        n["button"] = {"on_click": click}
    if text is not None:
        n["text"] = {"text": text, "font_size": 40, "color": [1, 1, 1, 1], "wrap": True}
    if children:
        n["children"] = children
    return n


def call(target, cls, method):
    return {"target": target, "class": cls, "call": method}


# The key opens the door; the gem, once found, is polished bright. The gem's puzzle
# is not open until the gem is taken, so between the door and the gem nothing is
# open; the window's view is a story moment that quiets the hints.
PUZZLES = [
    {"id": "key", "name": "The key", "open": [], "done": ["taken " + ROOM + "Key"],
     "tiers": ["Something shiny lies on the floor.", "Under the door.", "Tap the key to take it."],
     "steps": ["click " + ROOM + "Key"]},
    {"id": "door", "name": "The door", "open": ["held " + ROOM + "Key"], "done": ["active " + ROOM + "DoorOpen"],
     "tiers": ["The door has a lock.", "The key fits it.", "Select the key, then tap the door."],
     "steps": ["click Canvas/Bar/Key", "click " + ROOM + "Door"]},
    {"id": "gem", "name": "The gem", "open": ["taken " + ROOM + "Gem"],
     "done": ["texture " + ROOM + "Gem mate1/gem_bright"],
     "tiers": ["The gem is dull.", "The polish is in the corner.", "Tap the polish twice."],
     "steps": ["click " + ROOM + "Polish", "click " + ROOM + "Polish"]},
]


def main():
    with open(os.path.join(SCENES, "items.json")) as f:
        scene = json.load(f)
    scene["scene"] = "items_hints"
    canvas = next(n for n in scene["nodes"] if n["name"] == "Canvas")
    canvas["children"] += [
        node("HintButton", (-860, 480), (126, 126), "UI/frame", click=[call("Hints", "Hints", "Open")]),
        node("HintCard", (0, 0), (1920, 1080), "UI/bar", active=False, click=[], children=[
            node("Title", (0, 300), (1200, 60), text=""),
            node("Body", (0, 100), (1200, 300), text=""),
            node("More", (-300, -300), (200, 126), "UI/turn", click=[call("Hints", "Hints", "More")]),
            node("Video", (-300, -300), (200, 126), "UI/blade", active=False,
                 click=[call("Hints", "Hints", "More")]),
            node("Close", (300, -300), (200, 126), "UI/close", click=[call("Hints", "Hints", "Close")]),
        ]),
    ]
    scene["nodes"] += [
        {"name": "Ads", "behaviours": [{"class": "admobdemo", "fields": {"videoID": "hint-video"}}]},
        {"name": "Hints", "behaviours": [{"class": "Hints", "fields": {
            "puzzles": PUZZLES, "quiet": ["active " + ROOM + "View"],
            "card": CARD, "title": CARD + "/Title", "body": CARD + "/Body", "more": CARD + "/More",
            "video": CARD + "/Video", "answer_after_video": False,
            "quiet_text": "Nothing to hint at just now.", "done_text": "All done!",
            "waiting_text": "The answer comes after the video.", "no_video_text": "No video now: try again later."}}]},
    ]
    write(os.path.join(SCENES, "items_hints.json"), scene)
    hints = scene["nodes"][-1]["behaviours"][0]["fields"]["puzzles"]
    hints[1]["open"] = ["held " + ROOM + "Spoon"]
    hints[2]["done"] = ["used " + ROOM + "Polish"]
    scene["scene"] = "bad_hints"
    write(os.path.join(SCENES, "..", "..", "bad_hints.json"), scene)


def write(path, scene):
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
