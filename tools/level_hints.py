# The Night Cafe's hints, as data: the level's puzzles in the order the game offers
# them. Imported by tools/build_level.py; checked by tools/check_level_hints.py;
# docs/level-design.md ("Hints") explains the order.
"""PUZZLES: one dict a puzzle, in the level's order of play.

  id     [a-z0-9_]+, unique. The save keeps the tiers a player has seen under it,
         so an id is never renamed once shipped.
  name   the hint card's title, at most 26 characters.
  open   conditions that all hold while the puzzle can be worked on: its clue and
         its tools are within reach.
  done   conditions that all hold once it is finished.
  tiers  three texts, at most 110 characters each: a nudge, where the clue is, the
         answer. Only the third gives a code, an order or what to press.
  steps  lines that finish the puzzle from any state in which it is open and not
         done, in the vocabulary of the level tests' finisher (tests/level/level_hints.h);
         "" separates blocks. Run in order from any state, they finish the level.

The game offers the first puzzle that is open and not done. A condition is one of
`active PATH`, `texture PATH RES`, `enabled PATH`, `held ITEM`, `used ITEM`,
`taken ITEM` (held or used), each maybe after "not ". It reads only what the save
keeps; ITEM is the path where the scene first puts the item.
"""

ROOT = "Canvas/Root"
W0 = ROOT + "/Walls/Wall0"  # the counter
W1 = ROOT + "/Walls/Wall1"  # the shelves
W2 = ROOT + "/Walls/Wall2"  # the window
W3 = ROOT + "/Walls/Wall3"  # the door
V = ROOT + "/Views"
POWER_ON = ROOT + "/Power/PowerOn"
NAPKIN = W0 + "/Napkin"

# Items, by the path where the scene first puts them.
SCREWDRIVER = W2 + "/Screwdriver"
BATTERY = W2 + "/Battery"
NOTE = W2 + "/Note"
FLASHLIGHT = W1 + "/Flashlight"
KEY2 = W1 + "/Key2"
CUP = W1 + "/Cup"
JUG = W1 + "/Jug"
COIN = W0 + "/Coin"
KEY4 = W0 + "/Key4"
KEY7 = W2 + "/Key7"
FUSE = W2 + "/Fuse"
KEY8 = W2 + "/Key8"


def clicks(path, times):
    """A wheel, arrow or disk pressed `times` times."""
    return ["click " + path] * times


def code_lock(skip_if, wall, hotspot, view, entry, wait="0.8", proof=None):
    """A lock's block: reset with Back, then the code. Finishes when `proof` holds."""
    return (["tidy", "skip-if " + skip_if + " true", "wall " + wall,
             "click " + hotspot, "click " + view + "/Back", "click " + hotspot]
            + entry + ["wait " + wait, "expect " + (proof or skip_if) + " true"])


def pick_up(wall, *items):
    """Takes whatever of `items` still lies on the wall."""
    return ["tidy", "wall " + wall] + ["press " + item for item in items]


def walk_out(exit, sign):
    """Through the open way out `exit` on the door's wall (3): `sign` shows it
    taken, and the title loads."""
    return ["tidy", "wall 3", "click " + exit, "wait 1.0", "expect active " + sign + " true",
            "wait 6.2", "expect active AppController/Loading true"]


def steps(*blocks):
    """Blocks joined by the blank line that separates them."""
    out = []
    for block in blocks:
        if out:
            out.append("")
        out.extend(block)
    return out


PUZZLES = [
    {"id": "lamp",
     "name": "The desk lamp",
     "open": [],
     "done": ["active " + W2 + "/LampLight"],
     "tiers": ["It is too dark by the window to see much. Something on the desk could help.",
               "The desk lamp on the window wall has a small switch beside it.",
               "Turn to the window wall and tap the little switch next to the desk lamp."],
     "steps": steps(
         ["tidy", "skip-if active " + W2 + "/LampLight true", "wall 2",
          "click " + W2 + "/LampSwitch", "expect active " + W2 + "/LampLight true"])},

    {"id": "drawer",
     "name": "The desk drawer",
     "open": ["active " + W2 + "/LampLight"],
     "done": ["active " + W2 + "/DrawerOpen", "taken " + SCREWDRIVER, "taken " + BATTERY],
     "tiers": ["The desk drawer's lock has four arrows. Somewhere in the cafe, arrows point the way.",
               "Look at the painting on the shelves wall: its four arrows, left to right, are the drawer's.",
               "Turn the arrows to down, right, left, up (a tap turns one a quarter). Take the screwdriver "
               "and battery."],
     "steps": steps(
         code_lock("active " + W2 + "/DrawerOpen", "2", W2 + "/DrawerClosed", V + "/DrawerView",
                   clicks(V + "/DrawerView/Arrow0", 2) + clicks(V + "/DrawerView/Arrow1", 1)
                   + clicks(V + "/DrawerView/Arrow2", 3)),
         pick_up("2", SCREWDRIVER, BATTERY))},

    # The vent has no clue to read: what stops players is how to use the
    # screwdriver (held in the bar or shown in the close-up while the screws are
    # pressed), so the tiers say exactly that.
    {"id": "vent",
     "name": "The vent",
     "open": ["taken " + SCREWDRIVER],
     "done": ["active " + W2 + "/VentOpen", "taken " + NOTE],
     "tiers": ["The vent cover on the window wall is held by screws. You have something that turns them.",
               "Hold the screwdriver first: tap it in the bar to select it, then tap the vent's screws.",
               "Tap the screwdriver in the bar, then the vent's screws: the cover comes off. Take the note "
               "behind it."],
     "steps": steps(
         ["tidy", "skip-if active " + W2 + "/VentOpen true", "wall 2", "examine Screwdriver", "frames 1",
          "click " + W2 + "/VentScrews", "expect active " + W2 + "/VentOpen true"],
         pick_up("2", NOTE))},

    # The flashlight lies in the open on the shelf and is picked up with the moon key,
    # so the briefcase is done only once both are taken, and its tiers name both.
    {"id": "briefcase",
     "name": "The briefcase",
     "open": ["taken " + NOTE],
     "done": ["active " + W1 + "/BriefcaseOpen", "taken " + KEY2, "taken " + FLASHLIGHT],
     "tiers": ["The briefcase on the shelves wants a four-letter word. And something else lies loose there.",
               "The torn note's last page has the word (tap it twice in the bar). A flashlight lies on a shelf.",
               "Set the briefcase's wheels to MOKA and take the moon key. Take the flashlight from the "
               "shelf too."],
     "steps": steps(
         code_lock("active " + W1 + "/BriefcaseOpen", "1", W1 + "/Briefcase", V + "/BriefcaseView",
                   clicks(V + "/BriefcaseView/Wheel0", 2) + clicks(V + "/BriefcaseView/Wheel1", 3)
                   + clicks(V + "/BriefcaseView/Wheel2", 1)),
         pick_up("1", KEY2, FLASHLIGHT))},

    # Lighting the flashlight opens the shelf's gate in the same press, and the gate
    # is a plain saved flag: it stands for "the flashlight is lit".
    {"id": "flashlight",
     "name": "The flashlight",
     "open": ["taken " + BATTERY, "taken " + FLASHLIGHT],
     "done": ["active " + W1 + "/ShelfGate"],
     "tiers": ["The flashlight you found is dead. Something else you picked up could bring it to life.",
               "The battery from the drawer fits it: put the two together in the close-up.",
               "Tap the battery in the bar twice to see it close up, tap the flashlight, then press "
               "COMBINE."],
     "steps": steps(
         ["tidy", "skip-if texture Canvas/Bar/Flashlight flashlight_on", "examine Battery",
          "click Canvas/Bar/Flashlight", "frames 3", "click Canvas/CloseUp/Assemble",
          "expect texture Canvas/Bar/Flashlight flashlight_on"])},

    {"id": "shelf",
     "name": "The dark shelf",
     "open": ["active " + W1 + "/ShelfGate"],
     "done": ["active " + W1 + "/ShelfSymbols"],
     "tiers": ["One shelf on the shelves wall is too dark to see into. Now you have a light.",
               "Hold the lit flashlight (select it in the bar) and shine it on the dark shelf.",
               "Tap the lit flashlight in the bar, then tap the dark shelf: three symbols show up."],
     "steps": steps(
         ["tidy", "skip-if active " + W1 + "/ShelfSymbols true", "wall 1", "select Flashlight",
          "click " + W1 + "/ShelfGate/ShelfSpot", "expect active " + W1 + "/ShelfSymbols true"])},

    {"id": "cabinet",
     "name": "The cabinet",
     "open": ["active " + W1 + "/ShelfSymbols"],
     "done": ["active " + W1 + "/CabinetOpen", "taken " + CUP, "taken " + JUG],
     "tiers": ["The cabinet's padlock has three picture wheels. You have just seen three pictures in a row.",
               "The symbols that the flashlight showed on the shelf give the wheels, left to right.",
               "Set the cabinet's wheels to sun, star, cup. Take the cup and the jug inside."],
     "steps": steps(
         code_lock("active " + W1 + "/CabinetOpen", "1", W1 + "/CabinetClosed", V + "/CabinetView",
                   clicks(V + "/CabinetView/Wheel0", 2) + clicks(V + "/CabinetView/Wheel1", 1)
                   + clicks(V + "/CabinetView/Wheel2", 3)),
         pick_up("1", CUP, JUG))},

    {"id": "tip_jar",
     "name": "The tip jar",
     "open": [],
     "done": ["taken " + COIN],
     "tiers": ["Somebody here will want paying later. Is there any money left on the counter?",
               "Look at the tip jar on the counter: something lies under it.",
               "Tap the tip jar on the counter to tip it over, then pick up the coin."],
     "steps": steps(
         ["tidy", "wall 0", "press " + W0 + "/TipJar", "wait 0.4", "press " + COIN])},

    # Taking the coffee shows CoffeeTaken and puts the cup of coffee in the bar at
    # once, and both stay: the flag stands for the cup's picture.
    {"id": "coffee",
     "name": "The coffee machine",
     "open": ["taken " + CUP, "taken " + JUG],
     "done": ["active " + V + "/CoffeeView/CoffeeTaken"],
     "tiers": ["A cup of coffee could be useful. The machine on the counter needs water and a cup.",
               "Open the machine's tank lid and its cup flap: the jug fills the tank, the cup goes under.",
               "Open the tank lid, select the jug, tap the tank; open the flap, select the cup, tap the bay; "
               "brew; take."],
     "steps": steps(
         ["tidy", "skip-if active " + NAPKIN + " false", "skip-if texture Canvas/Bar/Cup cup_coffee", "wall 0",
          "click " + W0 + "/CoffeeMachine", "press " + V + "/CoffeeView/TankLid",
          "if active " + V + "/CoffeeView/Signs/WaterSign false then select Jug",
          "if active " + V + "/CoffeeView/Signs/WaterSign false then click " + V + "/CoffeeView/TankHole",
          "press " + V + "/CoffeeView/CupFlap",
          "if active " + V + "/CoffeeView/Signs/CupSign false then select Cup",
          "if active " + V + "/CoffeeView/Signs/CupSign false then click " + V + "/CoffeeView/CupPlace",
          "frames 2", "press " + V + "/CoffeeView/BrewBtn", "expect active " + V + "/CoffeeView/CoffeeDone true",
          "click " + V + "/CoffeeView/CoffeeDone/TakeCup", "expect texture Canvas/Bar/Cup cup_coffee"])},

    {"id": "napkin",
     "name": "The napkin",
     "open": ["active " + V + "/CoffeeView/CoffeeTaken"],
     "done": ["not active " + NAPKIN],
     "tiers": ["The napkin on the counter will not come up. Something hot and wet might lift it.",
               "Hold the cup of coffee (select it in the bar) and look for the napkin on the counter.",
               "Select the cup of coffee and tap the napkin to pour it. Read both sides of the receipt "
               "under it."],
     "steps": steps(
         ["tidy", "skip-if active " + NAPKIN + " false", "wall 0", "select Cup", "frames 1",
          "click " + W0 + "/PourSpot", "expect active " + NAPKIN + " false"])},

    # Players look for the tune on the painting, where the chalk board points; it is
    # on the poster's back, and the poster turns only once its pin is out.
    {"id": "jukebox",
     "name": "The jukebox",
     "open": ["taken " + COIN],
     "done": ["active " + W3 + "/JukeboxLit", "active " + W2 + "/PanelLight"],
     "tiers": ["The jukebox wants its plug in, a coin and a tune on its four coloured pads.",
               "Not the painting: the tune is on the back of the poster by the shelves. Pull its little pin, "
               "then turn it.",
               "Plug the jukebox in, put the coin in the slot, then press the pads blue, red, yellow, green."],
     "steps": steps(
         code_lock("active " + W3 + "/JukeboxLit", "3", W3 + "/Jukebox", V + "/JukeboxView",
                   ["click " + V + "/JukeboxView/Plug", "select Coin", "click " + V + "/JukeboxView/CoinSlot"]
                   + ["click " + V + "/JukeboxView/Pad%s/Flash" % pad for pad in "2031"], wait="0.3")
         + ["expect active " + W2 + "/PanelLight true"])},

    {"id": "wall_panel",
     "name": "The wall panel",
     "open": ["active " + W2 + "/PanelLight"],
     "done": ["active " + W2 + "/PanelOpen", "taken " + KEY7, "taken " + FUSE],
     "tiers": ["A panel on the window wall has lit up: a grid of nine cells that wants a path.",
               "The jukebox's lit display, on the door wall, draws the path through the grid.",
               "Tap the cells top left, bottom left, centre, top right, bottom right. Take the sun key "
               "and the fuse."],
     "steps": steps(
         code_lock("active " + W2 + "/PanelOpen", "2", W2 + "/PanelClosed", V + "/PanelView",
                   ["click " + V + "/PanelView/Cell" + c for c in "06428"]),
         pick_up("2", KEY7, FUSE))},

    # Nothing in the room says that the register, the safe and the door lock need
    # power, so the fuse box's nudge names them. Its three gates: the fuse, the lamp
    # and the little panel by the door.
    {"id": "fuse_box",
     "name": "The fuse box",
     "open": ["taken " + FUSE, "active " + W2 + "/LampLight"],
     "done": ["active " + POWER_ON],
     "tiers": ["The register, the safe and the door lock are dead: the cafe has no power. Look at the fuse box.",
               "Open the small panel beside the door, put the fuse in the fuse box, then read its sticker.",
               "Open the door panel. In the fuse box put the fuse in, then set the wires blue, white, red."],
     "steps": steps(
         ["tidy", "wall 3", "press " + W3 + "/DoorPanel", "expect active " + W3 + "/DoorPanelOpen true"],
         ["tidy", "skip-if active " + POWER_ON + " true", "wall 3", "click " + W3 + "/FuseBox",
          "if active " + V + "/FuseView/FuseIn false then select Fuse",
          "if active " + V + "/FuseView/FuseIn false then click " + V + "/FuseView/FuseSocket",
          "expect active " + V + "/FuseView/FuseIn true", "click " + V + "/FuseView/Back",
          "click " + W3 + "/FuseBox"]
         + clicks(V + "/FuseView/Wire0", 1) + clicks(V + "/FuseView/Wire1", 3) + clicks(V + "/FuseView/Wire2", 5)
         + ["wait 0.3", "expect active " + POWER_ON + " true"])},

    # The register's and the safe's codes are on the receipt, which lies in reach
    # once the napkin is off it.
    {"id": "register",
     "name": "The cash register",
     "open": ["active " + POWER_ON, "not active " + NAPKIN],
     "done": ["active " + W0 + "/CashDrawer", "taken " + KEY4],
     "tiers": ["With the power back the cash register works. It wants a four-digit code.",
               "The receipt from under the napkin: its front names the register's code.",
               "Type 7 3 1 5 on the register and press Enter. Take the star key from the cash drawer."],
     "steps": steps(
         code_lock("active " + W0 + "/CashDrawer", "0", W0 + "/Register", V + "/RegisterView",
                   ["click " + V + "/RegisterView/Key" + d for d in "7315"]
                   + ["click " + V + "/RegisterView/Enter"], wait="0.3"),
         pick_up("0", KEY4))},

    {"id": "safe",
     "name": "The safe",
     "open": ["active " + POWER_ON, "not active " + NAPKIN],
     "done": ["active " + W3 + "/SafeOpen"],
     "tiers": ["The safe by the door has power now. Its three disks want three numbers.",
               "Turn the receipt from under the napkin over: its back has the safe's numbers.",
               "Turn the disks to 5, 8, 2 (each tap counts one down), then pull the handle. Read the card."],
     "steps": steps(
         code_lock("active " + W3 + "/SafeOpen", "3", W3 + "/Safe", V + "/SafeView",
                   clicks(V + "/SafeView/Disk0/Turn", 5) + clicks(V + "/SafeView/Disk1/Turn", 2)
                   + clicks(V + "/SafeView/Disk2/Turn", 8) + ["click " + V + "/SafeView/Handle"]))},

    {"id": "bust",
     "name": "The plaster bust",
     "open": ["active " + W3 + "/SafeOpen"],
     "done": ["active " + W2 + "/BustOpen", "taken " + KEY8],
     "tiers": ["The plaster bust by the window has three number wheels on its pedestal.",
               "The card you found in the safe has the bust's numbers.",
               "Set the bust's wheels to 6, 1, 5. Take the heart key from its pedestal."],
     "steps": steps(
         code_lock("active " + W2 + "/BustOpen", "2", W2 + "/Bust", V + "/BustView",
                   clicks(V + "/BustView/Digit0", 7) + clicks(V + "/BustView/Digit1", 2)
                   + clicks(V + "/BustView/Digit2", 6), wait="0.3"),
         pick_up("2", KEY8))},

    {"id": "door",
     "name": "The front door",
     "open": ["active " + POWER_ON, "taken " + KEY2, "taken " + KEY4, "taken " + KEY7, "taken " + KEY8],
     "done": ["active " + W3 + "/Exit"],
     "tiers": ["Four keys, four slots in the door's lock. Which key goes where?",
               "Each slot of the lock has a symbol above it, and each key has one too.",
               "Put the keys in by their symbols: sun, moon, heart, star, from left to right."],
     "steps": steps(
         code_lock("active " + W3 + "/Exit", "3", W3 + "/DoorClosedPic", V + "/DoorView",
                   [line for slot, key in enumerate(["Key7", "Key2", "Key8", "Key4"])
                    for line in ("select " + key, "click " + V + "/DoorView/Slot" + str(slot))]
                   + ["expect active " + V + "/DoorView/Unlocked true"], wait="0.3"))},

    {"id": "exit",
     "name": "Out into the night",
     "open": ["active " + W3 + "/Exit"],
     "done": ["active " + W3 + "/NightGlow"],
     "tiers": ["The door is open. The night is waiting outside.",
               "The front door on the door wall stands open now.",
               "Tap the open front door to walk out into the night."],
     "steps": steps(
         walk_out(W3 + "/Exit", W3 + "/NightGlow"))},
]
