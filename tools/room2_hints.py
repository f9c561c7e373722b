# The Lighthouse's hints, as data: room two's puzzles in the order the game offers
# them. Imported by tools/build_room2.py; checked by tools/check_level_hints.py room2;
# docs/level-design.md ("Room two", "Hints") explains the order. The fields and the
# conditions are the café's (tools/level_hints.py says what each one means).
"""PUZZLES: one dict a puzzle, in the room's order of play (see tools/level_hints.py)."""

from level_hints import clicks, code_lock, pick_up, steps, walk_out

ROOT = "Canvas/Root"
W0 = ROOT + "/Walls/Wall0"  # the desk
W1 = ROOT + "/Walls/Wall1"  # the window
W2 = ROOT + "/Walls/Wall2"  # the great lamp
W3 = ROOT + "/Walls/Wall3"  # the door to the stairs
V = ROOT + "/Views"

# Items, by the path where the scene first puts them.
LOGBOOK = W0 + "/Logbook"
CRANK = W1 + "/Crank"
OILCAN = W0 + "/OilCan"
BURNER = W1 + "/Burner"
WICK = W0 + "/Wick"
MATCHES = W2 + "/Matches"

EMPTY = "if texture Canvas/Bar/Burner r2_burner_empty then "

PUZZLES = [
    {"id": "logbook",
     "name": "The logbook",
     "open": [],
     "done": ["taken " + LOGBOOK],
     "tiers": ["The keeper kept a logbook. It may say how this room works.",
               "The logbook lies on the desk. Take it, then tap it in the bar to read it page by page.",
               "Take the logbook from the desk and turn its pages: a recipe, a signal and a path of stars."],
     "steps": steps(pick_up("0", LOGBOOK))},

    {"id": "crank",
     "name": "The crank",
     "open": [],
     "done": ["taken " + CRANK],
     "tiers": ["Something on the window sill looks like it turns a machine.",
               "A crank handle lies on the window sill, under the sea window.",
               "Turn to the window wall and take the crank from the sill."],
     "steps": steps(pick_up("1", CRANK))},

    # The box's two flags are not kept: each visit fits the crank and pulls the lever.
    {"id": "signal_box",
     "name": "The signal box",
     "open": ["taken " + LOGBOOK, "taken " + CRANK],
     "done": ["active " + W0 + "/BoxOpen", "active " + W1 + "/ChartLight", "active " + W1 + "/ShipFlags",
              "taken " + OILCAN],
     "tiers": ["The signal box on the desk wall wants power, then four lights shown in the right order.",
               "Fit the crank and pull the lever. The logbook's second page shows the keeper's signal.",
               "Fit the crank, pull the lever, then press green, red, amber, white. Take the oil can."],
     "steps": steps(
         code_lock("active " + W0 + "/BoxOpen", "0", W0 + "/SignalBox", V + "/SignalView",
                   ["select Crank", "click " + V + "/SignalView/CrankSlot", "click " + V + "/SignalView/Lever"]
                   + ["click " + V + "/SignalView/Lens%s/Flash" % c for c in "1032"], wait="0.3"),
         pick_up("0", OILCAN))},

    {"id": "chart_table",
     "name": "The chart table",
     "open": ["active " + W1 + "/ChartLight"],
     "done": ["active " + W1 + "/ChartOpen", "taken " + BURNER],
     "tiers": ["The lamp over the chart table is lit now. Its nine brass stars want a path of five.",
               "The logbook's last page draws the path through the nine stars, from the ringed one.",
               "Press the stars top right, top left, centre, bottom left, bottom right. Take the burner."],
     "steps": steps(
         code_lock("active " + W1 + "/ChartOpen", "1", W1 + "/ChartClosed", V + "/ChartView",
                   ["click " + V + "/ChartView/Star" + c for c in "20468"]),
         pick_up("1", BURNER))},

    {"id": "sea_chest",
     "name": "The sea chest",
     "open": ["active " + W1 + "/ShipFlags"],
     "done": ["active " + W0 + "/ChestOpen", "taken " + WICK],
     "tiers": ["The ship has answered with flags. The sea chest wants a four-letter word.",
               "Read the ship's flags left to right with the flag chart on the desk wall.",
               "Set the chest's wheels to S, A, L, T. Take the wick inside."],
     "steps": steps(
         code_lock("active " + W0 + "/ChestOpen", "0", W0 + "/Chest", V + "/ChestView",
                   clicks(V + "/ChestView/Wheel0", 3) + clicks(V + "/ChestView/Wheel2", 2)
                   + clicks(V + "/ChestView/Wheel3", 4)),
         pick_up("0", WICK))},

    {"id": "coat",
     "name": "The keeper's coat",
     "open": [],
     "done": ["taken " + MATCHES],
     "tiers": ["A lamp needs a flame. Did the keeper leave anything in his pockets?",
               "The keeper's coat hangs beside the great lamp. Its pocket is worth a look.",
               "Tap the coat beside the great lamp to open its pocket, then take the matches."],
     "steps": steps(["tidy", "wall 2", "press " + W2 + "/Coat", "wait 0.3", "press " + MATCHES])},

    # The logbook's first page is the recipe; the socket's gate stands for "ready".
    {"id": "burner",
     "name": "The burner",
     "open": ["taken " + BURNER, "taken " + OILCAN, "taken " + WICK],
     "done": ["active " + W2 + "/SocketGate"],
     "tiers": ["The burner from the chart table is empty and has no wick. You carry what it lacks.",
               "The logbook's first page: burner, oil, wick. Put them together in the close-up.",
               "Open the oil can in the close-up, tap the burner, COMBINE; then the same with the wick."],
     "steps": steps(
         ["tidy", "skip-if active " + W2 + "/SocketGate true",
          EMPTY + "examine OilCan", EMPTY + "click Canvas/Bar/Burner", EMPTY + "frames 3",
          EMPTY + "click Canvas/CloseUp/AssembleOil", "expect texture Canvas/Bar/Burner r2_burner_oil",
          "tidy", "examine Wick", "click Canvas/Bar/Burner", "frames 3", "click Canvas/CloseUp/AssembleWick",
          "expect active " + W2 + "/SocketGate true"])},

    {"id": "great_lamp",
     "name": "The great lamp",
     "open": ["active " + W2 + "/SocketGate", "taken " + MATCHES],
     "done": ["active " + W2 + "/LampLit"],
     "tiers": ["The burner is ready. The great lamp has an empty socket at its heart.",
               "Hold the ready burner and tap the lamp's socket; then hold the matches and tap the wick.",
               "Select the burner, tap the socket in the great lamp, then select the matches and tap the wick."],
     "steps": steps(
         ["tidy", "skip-if active " + W2 + "/LampLit true", "wall 2",
          "if active " + W2 + "/BurnerIn false then select Burner",
          "if active " + W2 + "/BurnerIn false then click " + W2 + "/SocketGate/Socket",
          "expect active " + W2 + "/BurnerIn true", "select Matches", "click " + W2 + "/BurnerIn/Flame",
          "expect active " + W2 + "/LampLit true"])},

    {"id": "stair_door",
     "name": "The door to the stairs",
     "open": ["active " + W2 + "/LampLit"],
     "done": ["active " + W3 + "/Exit"],
     "tiers": ["The lamp burns and throws something on the wall above the door.",
               "The bearing above the door has three coloured needles; the door's wheels have the same colours.",
               "Set the door's wheels red E, green NE, blue S."],
     "steps": steps(
         code_lock("active " + W3 + "/Exit", "3", W3 + "/DoorClosed", V + "/DoorView",
                   clicks(V + "/DoorView/Point0", 2) + clicks(V + "/DoorView/Point1", 1)
                   + clicks(V + "/DoorView/Point2", 4), wait="0.3"))},

    {"id": "stairs",
     "name": "Down the stairs",
     "open": ["active " + W3 + "/Exit"],
     "done": ["active " + W3 + "/StairLight"],
     "tiers": ["The door is open. The ship is safe; now it is your turn.",
               "The door to the stairs stands open now.",
               "Tap the open door to go down the stairs."],
     "steps": steps(
         walk_out(W3 + "/Exit", W3 + "/StairLight"))},
]
