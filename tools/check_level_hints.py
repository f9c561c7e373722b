#!/usr/bin/env python3
# Checks the hints of tools/level_hints.py against the built level. A test of its own.
"""Usage: tools/check_level_hints.py [room2]

Reads assets/scenes/level.json (room2: room2.json, with tools/room2_hints.py) and checks the hints: every condition's node and
item is in the level (items are nodes with a Props_button), every picture is a
texture file, ids are unique and well formed, names and tiers are short enough for
the card, and every open condition is what an earlier puzzle leaves done, so the
hints never run out before the level does. (The game checks the conditions again
when the scene loads; the card's fit is measured in the window's font by
tests/sdl/test_hint_card_fit.cpp.) Prints each problem and exits 1 when there is one."""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)

import level_hints  # noqa: E402,F401  (room one's, the default)

# Each room's scene and its hint model, by the name the command line gives.
ROOMS = {"level": ("level.json", "level_hints"), "room2": ("room2.json", "room2_hints")}
TEXTURES = os.path.join(REPO, "assets", "textures")

NAME_MAX = 26
TIER_MAX = 110
ITEM_KINDS = ("held", "used", "taken")
NODE_KINDS = ("active", "enabled")


def scene_nodes(scene):
    """Every node of a scene file by its path from the top."""
    nodes = {}

    def walk(kids, prefix):
        for node in kids:
            path = prefix + node["name"]
            nodes[path] = node
            walk(node.get("children", []), path + "/")

    walk(scene["nodes"], "")
    return nodes


def is_item(node):
    return any(b.get("class") == "Props_button" for b in node.get("behaviours", []))


def texture_exists(res):
    return any(os.path.isfile(os.path.join(TEXTURES, res + ext)) for ext in (".png", ".jpg"))


def condition_problems(text, nodes):
    """What is wrong with one condition string, if anything."""
    words = text.split()
    if words[:1] == ["not"]:
        words = words[1:]
    if not words:
        return ["empty condition"]
    kind, args = words[0], words[1:]
    if kind in NODE_KINDS + ITEM_KINDS:
        if len(args) != 1:
            return ["%r: %s takes one path" % (text, kind)]
    elif kind == "texture":
        if len(args) != 2:
            return ["%r: texture takes a path and a picture" % text]
    else:
        return ["%r: unknown condition %r" % (text, kind)]
    path = args[0]
    problems = []
    if path not in nodes:
        problems.append("%r: no node %s in the level" % (text, path))
    elif kind in ITEM_KINDS and not is_item(nodes[path]):
        problems.append("%r: %s is not an item" % (text, path))
    elif kind == "enabled" and "button" not in nodes[path]:
        problems.append("%r: %s has no button" % (text, path))
    if kind in ITEM_KINDS + ("texture",) and not path.startswith("Canvas/"):
        problems.append("%r: %s is outside the canvas" % (text, path))
    if kind in NODE_KINDS and not path.startswith("Canvas/Root/"):
        problems.append("%r: %s is not kept by the save (outside Canvas/Root)" % (text, path))
    if kind == "texture":
        if "/" not in args[1]:
            problems.append("%r: the picture needs its folder" % text)
        elif not texture_exists(args[1]):
            problems.append("%r: no texture file %s" % (text, args[1]))
    return problems


def puzzle_problems(puzzles, nodes):
    problems = []
    seen = set()
    for n, puzzle in enumerate(puzzles):
        where = "puzzle %d (%s)" % (n, puzzle.get("id"))
        keys = {"id", "name", "open", "done", "tiers", "steps"}
        if set(puzzle) != keys:
            problems.append("%s: keys %s, want %s" % (where, sorted(puzzle), sorted(keys)))
            continue
        if not re.fullmatch(r"[a-z0-9_]+", puzzle["id"]):
            problems.append("%s: the id is not [a-z0-9_]+" % where)
        if puzzle["id"] in seen:
            problems.append("%s: the id is used twice" % where)
        seen.add(puzzle["id"])
        if not puzzle["name"] or len(puzzle["name"]) > NAME_MAX:
            problems.append("%s: the name must be 1 to %d characters" % (where, NAME_MAX))
        if not puzzle["done"]:
            problems.append("%s: nothing says when it is done" % where)
        for text in puzzle["open"] + puzzle["done"]:
            problems += ["%s: %s" % (where, p) for p in condition_problems(text, nodes)]
        tiers = puzzle["tiers"]
        if len(tiers) != 3:
            problems.append("%s: %d tiers, want 3" % (where, len(tiers)))
        for t, tier in enumerate(tiers):
            if not tier.strip() or len(tier) > TIER_MAX:
                problems.append("%s: tier %d is %d characters (1 to %d)" % (where, t + 1, len(tier), TIER_MAX))
        steps = puzzle["steps"]
        if not steps or not steps[0] or not steps[-1] or any(a == b == "" for a, b in zip(steps, steps[1:])):
            problems.append("%s: the steps must be blocks separated by single blank lines" % where)
    return problems


def order_problems(puzzles):
    """Every open condition must be one that an earlier puzzle has among its done
    ones. As nothing done comes undone in this room, whenever a puzzle is undone and
    closed, a puzzle before it is undone too, and by going back the first undone puzzle is open: the hints never run out
    before the level does, whatever order the player took."""
    problems = []
    for n, puzzle in enumerate(puzzles):
        earlier = {c for p in puzzles[:n] for c in p["done"]}
        for c in puzzle["open"]:
            if c not in earlier:
                problems.append("puzzle %d (%s): no earlier puzzle is done with %r" % (n, puzzle["id"], c))
    return problems


def main(argv):
    room = argv[0] if argv else "level"
    if room not in ROOMS:
        print("unknown room %r (one of %s)" % (room, ", ".join(sorted(ROOMS))))
        return 2
    scene, model = ROOMS[room]
    with open(os.path.join(REPO, "assets", "scenes", scene), encoding="utf-8") as f:
        nodes = scene_nodes(json.load(f))
    puzzles = __import__(model).PUZZLES
    problems = puzzle_problems(puzzles, nodes) + order_problems(puzzles)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("%d puzzles: the hints fit the level" % len(puzzles))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
