"""Once the emulated device is discovered, the set is written to it from the Device menu, and a
new set reads the device's set back into it."""

import os
import signal
import time

import journey

DEVICE_MENU = (150, 10)
PARTS_MENU = (210, 10)
VCO = 16


def other_window(app, known, time_box=journey.TIME_BOX):
    """A window of the application that is none of known (a dialog), once it shows."""
    def found():
        others = [w for w in app.windows() if w not in known]
        return others[0] if others else None
    return journey._wait_until("a dialog", found, time_box)


def only(app, windows, what):
    journey._wait_until(what, lambda: sorted(app.windows()) == sorted(windows), journey.TIME_BOX)


def device_command(j, app, window, steps, known):
    """The Device menu's item at steps arrow presses from its top, tried until the device has
    been discovered and the item opens the device choice; the choice is then confirmed."""
    deadline = time.monotonic() + journey.TIME_BOX
    while True:
        j.x.click(window, *DEVICE_MENU)
        time.sleep(0.3)
        j.x.key(*(["Down"] * steps), "Return")
        try:
            choice = other_window(app, known, time_box=2)
            break
        except journey.JourneyFailed:
            j.x.key("Escape")
            if time.monotonic() > deadline:
                raise
    j.shot(f"device choice {steps}")
    j.x.key("Return", window=choice)


def save_as(j, app, window, known, path):
    j.x.key("ctrl+shift+s", window=window)
    panel = other_window(app, known)
    time.sleep(0.5)
    j.x.key("ctrl+a", window=panel)
    j.x.type(path)
    j.x.key("Return")
    journey._wait_until(f"{path}.txs", lambda: os.path.exists(path + ".txs"), journey.TIME_BOX)
    only(app, known, "the save panel gone")


def walk(j):
    app = j.start_app(name="app")
    window = app.wait_window(title="untitled")
    j.x.click(window, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (VCO + 1)), "Return")

    device_command(j, app, window, 1, [window])
    setting = os.path.join(j.device.root, "tvk", "tvxsetting")
    journey._wait_until("the set on the device", lambda: os.path.exists(setting), 30)
    only(app, [window], "the progress dialog gone")
    j.shot("written")
    with open(setting, "rb") as f:
        j.check(b"VCO0" in f.read(), "the set on the device has no oscillator")
    save_as(j, app, window, [window], os.path.join(j.documents, "written"))

    j.x.key("ctrl+n", window=window)
    fresh = app.wait_window(title="untitled")
    j.shot("a new set")
    device_command(j, app, fresh, 2, [window, fresh])
    only(app, [window, fresh], "the progress dialog gone")
    j.shot("read")
    save_as(j, app, fresh, [window, fresh], os.path.join(j.documents, "read"))
    with open(os.path.join(j.documents, "read.txs"), "rb") as f:
        j.check(b"VCO0" in f.read(), "the set read from the device has no oscillator")

    code, err = app.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")
    journey.check_no_leftovers(j)


journey.main(walk, device="required")
