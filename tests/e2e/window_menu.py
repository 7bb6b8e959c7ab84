"""Two sets open: one named on the command line, one opened with File > Open. The Window menu
lists both above its first separator, the newest first, and choosing an entry brings that
set's window to the front (the open menu is saved as a picture of its own). Closing the first window leaves the application running; closing the last one, modified,
asks whether to save; Don't Save ends the application and leaves the file as it was."""

import os
import subprocess
import time

import journey
import screenshot

WINDOW_MENU = (307, 10)
PARTS_MENU = (210, 10)
VCO = 16
DONT_SAVE = (51, 87)  # the save question's left button


def shoot_menu(j, app, before, label):
    """The open menu's own window as a picture beside the journey's steps (the whole-screen
    grab shows menus black)."""
    popups = [w for w in j.x.windows_of(app.pid) if w not in before]
    j.check(len(popups) == 1, f"{len(popups)} menu windows are open, not one")
    done = subprocess.run(["xwd", "-id", str(popups[0]), "-silent", "-display", j.x.display],
                          capture_output=True, timeout=journey.TIME_BOX, check=True)
    path = os.path.join(j.artifact_dir, f"{label}.png")
    with open(path, "wb") as out:
        out.write(screenshot.png_bytes(*screenshot.rgb_from_xwd(done.stdout)))


def choose_window_entry(j, app, window, index, label):
    """The Window menu's entry index (from 0)."""
    before = set(j.x.windows_of(app.pid))
    j.x.click(window, *WINDOW_MENU)
    time.sleep(0.5)
    shoot_menu(j, app, before, label)
    j.x.key(*(["Down"] * (index + 1)), "Return")


def front(j, app, window):
    journey._wait_until(f"the window {j.x.name(window)!r} in front",
                        lambda: j.x.active() == window, journey.TIME_BOX)


def walk(j):
    first_path = j.copy_set("First.txs")
    second_path = j.copy_set("Second.txs")
    app = j.start_app(first_path, name="app")
    first = app.wait_window(title="First")
    # Both copies keep one window rectangle: the first window moves aside, so that both show.
    j.x.tool("windowmove", first, 700, 100)
    time.sleep(0.5)
    j.shot("first set")

    j.x.key("ctrl+o", window=first)
    time.sleep(2.0)
    j.shot("open panel")
    j.x.key("ctrl+a")
    j.x.type(second_path)
    j.x.key("Return")
    second = app.wait_window(title="Second")
    j.check(first in app.windows(), "the first set's window went when the second opened")
    front(j, app, second)
    j.shot("second set opened")

    # The entries list the newest set first; the one in front is marked.
    choose_window_entry(j, app, second, 1, "window-menu-second-in-front")
    front(j, app, first)
    j.shot("first chosen from the Window menu")
    choose_window_entry(j, app, first, 0, "window-menu-first-in-front")
    front(j, app, second)
    j.shot("second chosen from the Window menu")

    j.x.key("ctrl+w", window=first)
    journey._wait_until("the first window closed", lambda: first not in app.windows(),
                        journey.TIME_BOX)
    j.check(app.running(), "closing one of two windows ended the application")
    j.shot("first closed, the second stays")

    with open(second_path, "rb") as f:
        before = f.read()
    j.x.click(second, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (VCO + 1)), "Return")
    time.sleep(0.3)
    j.x.key("ctrl+w", window=second)
    time.sleep(1.0)
    j.shot("asked whether to save at the last close")
    j.check(app.running(), "the last modified window closed without the question")
    question = next(w for w in app.windows() if w not in (first, second))
    j.x.click(question, *DONT_SAVE)
    code, err = app.wait_end()
    j.check(code == 0, f"closing the last window ended it with {code}: {err}")
    with open(second_path, "rb") as f:
        j.check(f.read() == before, "the set was written though its changes were not saved")
    journey.check_no_leftovers(j)


journey.main(walk, jack=False, device=False)
