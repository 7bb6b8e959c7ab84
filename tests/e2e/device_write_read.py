"""Once the emulated device is discovered, the set is written to it from the Device menu, and a
new set reads the device's set back into it."""

import os
import signal
import time

import journey

DEVICE_MENU = (150, 10)
PARTS_MENU = (210, 10)
VCO = 16


def device_command(j, window, steps):
    """The Device menu's item at steps arrow presses from its top, then the device choice
    confirmed with its default button."""
    j.x.click(window, *DEVICE_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * steps), "Return")
    time.sleep(1.0)
    j.shot(f"device choice {steps}")
    j.x.key("Return")


def save_as(j, window, path):
    j.x.key("ctrl+shift+s", window=window)
    time.sleep(2.0)
    j.x.key("ctrl+a")
    j.x.type(path)
    j.x.key("Return")
    journey._wait_until(f"{path}.txs", lambda: os.path.exists(path + ".txs"), journey.TIME_BOX)


def walk(j):
    app = j.start_app(name="app")
    window = app.wait_window(title="untitled")
    j.x.click(window, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (VCO + 1)), "Return")

    # The poller asks every 3 s; the menu item is enabled once the device has answered.
    time.sleep(7.0)
    device_command(j, window, 1)
    setting = os.path.join(j.device.root, "tvk", "tvxsetting")
    journey._wait_until("the set on the device", lambda: os.path.exists(setting), 30)
    time.sleep(1.0)
    j.shot("written")
    with open(setting, "rb") as f:
        written = f.read()
    j.check(b"VCO0" in written, "the set on the device has no oscillator")
    save_as(j, window, os.path.join(j.documents, "written"))

    j.x.key("ctrl+n", window=window)
    fresh = app.wait_window(title="untitled")
    j.shot("a new set")
    device_command(j, fresh, 2)
    time.sleep(3.0)
    j.shot("read")
    save_as(j, fresh, os.path.join(j.documents, "read"))
    with open(os.path.join(j.documents, "read.txs"), "rb") as f:
        j.check(b"VCO0" in f.read(), "the set read from the device has no oscillator")

    code, err = app.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")
    journey.check_no_leftovers(j)


journey.main(walk, device="required")
