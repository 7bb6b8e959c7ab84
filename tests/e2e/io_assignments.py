"""IO assignments through the Window menu's list windows: a knob gets an analogue input and a
switch a digital output (kind from the row's pop-up, unit and pin typed in), the IO unit count
is changed, the part finder (Ctrl+F) picks the knob by its type; Save As writes it all (the file's bytes
are checked), and the next start with the file shows the same assignments and units and leaves
the bytes as they were."""

import os
import re
import signal
import time

import journey

PARTS_MENU = (210, 10)
WINDOW_MENU = (307, 10)
# Positions in the Parts menu (see edit_save_reopen.py): the panel parts follow the eleven
# calculation parts.
POT = 11
SW = 12
# Window menu entries below the one open set.
ANALOGUE_INPUTS = 3
DIGITAL_OUTPUTS = 5
IO_UNITS = 6

# In the part finder: the type pop-up, then its first row.
FINDER_TYPE = (150, 20)
FINDER_ROW = (60, 50)


def assignment(data, key):
    """(kind, unit, pin) as stored, from 0, in the first named value key of the file."""
    at = data.index(b"\x04" + key + b"\x00\x00")
    values = dict(re.findall(rb"(ty|un|od)\x00(\d+)\x00", data[at:at + 160])[:3])
    return tuple(int(values.get(name, -1)) for name in (b"ty", b"un", b"od"))


def menu_item(j, window, at, steps):
    j.x.click(window, *at)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (steps + 1)), "Return")


def near(at, place):
    """Where a moved window lands, give or take its frame."""
    return all(abs(a - p) <= 40 for a, p in zip(at, place))


def open_from_window_menu(j, app, window, steps, title, place):
    """The list windows open over the set window's menu bar: each is moved aside."""
    menu_item(j, window, WINDOW_MENU, steps)
    shown = app.wait_window(title=title)
    j.x.tool("windowmove", shown, *place)
    journey._wait_until(f"{title} moved aside", lambda: near(j.x.geometry(shown)[:2], place),
                        journey.TIME_BOX)
    return shown


def type_into(j, window, x, y, text):
    j.x.click(window, x, y)
    time.sleep(0.2)
    j.x.key("ctrl+a")
    j.x.type(text)
    j.x.key("Return")
    time.sleep(0.3)


def assign(j, window, label, unit, pin, layout):
    kind_x, unit_x, pin_x, row_y = layout
    j.x.click(window, kind_x, row_y)
    time.sleep(0.5)
    j.x.key("Down", "Return")
    time.sleep(0.5)
    j.shot(f"{label}: kind chosen")
    type_into(j, window, unit_x, row_y, str(unit))
    type_into(j, window, pin_x, row_y, str(pin))
    j.shot(f"{label}: unit {unit}, pin {pin}")


# The one row of an assignment list below its column header (window coordinates): the kind
# pop-up after the label and memo columns, then the unit and pin fields.
AI_LAYOUT = (290, 386, 446, 28)
DO_LAYOUT = (290, 386, 446, 28)


def walk(j):
    app = j.start_app(name="first")
    window = app.wait_window(title="untitled")
    for steps in (SW, POT):
        menu_item(j, window, PARTS_MENU, steps)
        time.sleep(0.3)
    j.shot("a switch and a knob")

    ai = open_from_window_menu(j, app, window, ANALOGUE_INPUTS, "Analog Inputs", (730, 0))
    j.shot("analogue inputs")
    assign(j, ai, "analogue input", 2, 5, AI_LAYOUT)

    do = open_from_window_menu(j, app, window, DIGITAL_OUTPUTS, "Digital Outputs", (730, 300))
    j.shot("digital outputs")
    assign(j, do, "digital output", 3, 7, DO_LAYOUT)

    io = open_from_window_menu(j, app, window, IO_UNITS, "IO Units", (730, 600))
    j.shot("io units")
    # The count field has the focus as the window opens.
    j.x.key("ctrl+a", window=io)
    j.x.type("4")
    j.x.key("Return")
    time.sleep(0.3)
    j.shot("four io units")

    j.x.key("ctrl+f", window=window)
    finder = app.wait_window(title="Part Finder")
    j.x.tool("windowmove", finder, 0, 540)
    journey._wait_until("the finder moved aside", lambda: near(j.x.geometry(finder)[:2], (0, 540)),
                        journey.TIME_BOX)
    j.shot("part finder")
    j.x.click(finder, *FINDER_TYPE)
    time.sleep(0.5)
    j.x.key("Down", "Return")
    time.sleep(0.5)
    j.shot("knobs listed")
    j.x.click(finder, *FINDER_ROW)
    time.sleep(0.5)
    j.shot("knob picked")

    folder = os.path.join(j.documents, "Sets")
    os.makedirs(folder)
    target = os.path.join(folder, "Assigned")
    j.x.key("ctrl+shift+s", window=window)
    time.sleep(2.0)
    j.x.key("ctrl+a")
    j.x.type(target)
    j.x.key("Return")
    saved = target + ".txs"
    journey._wait_until("the saved set", lambda: os.path.exists(saved), journey.TIME_BOX)
    app.wait_window(title="Assigned.txs")
    j.shot("saved")
    with open(saved, "rb") as f:
        data = f.read()
    j.check(assignment(data, b"ai") == (1, 1, 4), f"analogue input saved as {assignment(data, b'ai')}")
    j.check(assignment(data, b"do") == (1, 2, 6), f"digital output saved as {assignment(data, b'do')}")
    j.check(data.count(b"IOUN") == 4, f"{data.count(b'IOUN')} IO units saved, not 4")
    code, err = app.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")

    again = j.start_app(saved, name="second")
    window = again.wait_window(title="Assigned.txs")
    open_from_window_menu(j, again, window, ANALOGUE_INPUTS, "Analog Inputs", (730, 0))
    open_from_window_menu(j, again, window, DIGITAL_OUTPUTS, "Digital Outputs", (730, 300))
    open_from_window_menu(j, again, window, IO_UNITS, "IO Units", (730, 600))
    j.shot("reopened: the assignments and four units shown")
    code, err = again.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")
    with open(saved, "rb") as f:
        j.check(f.read() == data, "the set's bytes changed though nothing was edited")


journey.main(walk, jack=False, device=False)
