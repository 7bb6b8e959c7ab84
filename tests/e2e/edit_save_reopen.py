"""The main road: a first start gives one untitled set window; parts are added from the Parts
menu, one is moved, the move undone and redone with the keys, two are wired, one is deleted;
Save As writes the set; after a quit the next start reopens it in its window rectangle and leaves its bytes as
they were."""

import os
import signal
import time

import journey

# Positions in the Parts menu (arrow steps from its top; separators are passed over): the
# calculation parts, the panel parts, then the audio parts.
VCO = 16
LPF = 20
OUTPUT = 23
KBD = 26

# Where things are in the set window, in its coordinates (the menu bar, the control strip,
# then the diagram, whose centre is where new parts land).
PARTS_MENU = (210, 10)
SAVE_FOLDER_NAME = "Saved sets"


def add_part(j, window, steps):
    j.x.click(window, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (steps + 1)), "Return")
    time.sleep(0.3)


def view_centre(j, window):
    _, _, width, height = j.x.geometry(window)
    return width // 2, (height + 90) // 2


def walk(j):
    app = j.start_app(name="first")
    window = app.wait_window(title="untitled")
    j.shot("untitled set window")

    for steps in (KBD, VCO, LPF, OUTPUT):
        add_part(j, window, steps)
    j.shot("four parts added at the centre")

    # The newest part (the output) lies on top at the centre: drag it to the right.
    cx, cy = view_centre(j, window)
    j.x.drag(window, (cx + 6, cy + 6), (cx + 220, cy + 120))
    j.shot("output moved")
    j.x.key("ctrl+z", window=window)
    j.shot("move undone")
    j.x.key("ctrl+shift+z", window=window)
    j.shot("move redone")
    # A wire from the filter's output (the top box at the centre) to the output's input.
    j.x.drag(window, (cx + 89, cy + 5), (cx + 199, cy + 115))
    j.shot("filter wired to the output")
    # A second oscillator, selected as it lands, then deleted with the Delete key.
    add_part(j, window, VCO)
    j.shot("second oscillator")
    j.x.key("Delete", window=window)
    j.shot("second oscillator deleted")

    # Save As through the save panel: a name typed without its extension gets ".txs".
    folder = os.path.join(j.documents, SAVE_FOLDER_NAME)
    os.makedirs(folder)
    target = os.path.join(folder, "Four parts")
    j.x.key("ctrl+shift+s", window=window)
    time.sleep(2.0)
    j.shot("save panel")
    j.x.key("ctrl+a")
    j.x.type(target)
    j.x.key("Return")
    saved = target + ".txs"
    journey._wait_until("the saved set", lambda: os.path.exists(saved), journey.TIME_BOX)
    app.wait_window(title="Four parts.txs")
    j.shot("saved")
    with open(saved, "rb") as f:
        before = f.read()
    j.check(before[:4] == b"YTXS" and before[8:12] == b"DSGN", "the file is not a set")
    for code in (b"KBD0", b"VCO0", b"LPF0", b"OUT0", b"CONN"):
        j.check(before.count(code) == 1, f"{before.count(code)} {code.decode()} in the set")
    j.check(sorted(os.listdir(folder)) == ["Four parts.txs"],
            f"files left beside the set: {os.listdir(folder)}")

    geometry = j.x.geometry(window)
    code, err = app.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")
    prefs = j.read_prefs()
    j.check(prefs is not None and "prefs" in prefs, "no preferences written at the quit")

    again = j.start_app(name="second")
    window = again.wait_window(title="Four parts.txs")
    j.shot("reopened")
    j.check(j.x.geometry(window)[:2] == geometry[:2],
            f"reopened at {j.x.geometry(window)}, was at {geometry}")
    j.check(j.x.geometry(window)[2:] == geometry[2:],
            f"reopened with size {j.x.geometry(window)[2:]}, was {geometry[2:]}")
    code, err = again.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")
    with open(saved, "rb") as f:
        j.check(f.read() == before, "the set's bytes changed though nothing was edited")
    journey.check_no_leftovers(j)


journey.main(walk)
