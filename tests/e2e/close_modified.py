"""Closing a modified set: cancelling the save question keeps the window, and so does cancelling
it when the application is asked to quit; closing again and saving writes the set, and closing
the last window ends the application. A foreign file named on the
command line is refused with a message naming it and opens no window."""

import os
import signal
import time

import journey

PARTS_MENU = (210, 10)
VCO = 16


def walk(j):
    foreign = os.path.join(j.documents, "letter.txs")
    with open(foreign, "w", encoding="utf-8") as f:
        f.write("Dear reader, this is no set.\n")
    app = j.start_app(foreign, name="app")
    message = app.wait_window()
    time.sleep(0.5)
    j.shot("foreign file refused with a message")
    j.check(not any("letter" in j.x.name(w) for w in app.windows()),
            "a window was opened for a foreign file")
    j.x.key("Return", window=message)
    window = app.wait_window(title="untitled")
    with open(foreign, encoding="utf-8") as f:
        j.check(f.read() == "Dear reader, this is no set.\n", "the foreign file was changed")
    j.shot("an untitled set instead")

    j.x.click(window, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (VCO + 1)), "Return")
    j.shot("modified")

    # Closing, then (the question again) quitting: cancelling the question keeps the set.
    for label, ask in (("close", lambda: j.x.key("ctrl+w", window=window)),
                       ("quit", lambda: app.popen.send_signal(signal.SIGTERM))):
        ask()
        time.sleep(1.0)
        j.shot(f"asked whether to save at the {label}")
        j.x.key("Escape")
        time.sleep(1.0)
        j.check(app.running(), f"the {label} went on though the save was cancelled")
        j.check(window in app.windows(), f"the set window went though the {label} was cancelled")
        j.shot(f"{label} cancelled: the set stays")

    j.x.key("ctrl+w", window=window)
    time.sleep(1.0)
    j.x.key("Return")  # Save, the default button
    time.sleep(2.0)
    j.shot("asked where to save")
    target = os.path.join(j.documents, "kept")
    j.x.key("ctrl+a")
    j.x.type(target)
    j.x.key("Return")
    code, err = app.wait_end()
    j.check(code == 0, f"closing the last window ended it with {code}: {err}")
    j.check(os.path.exists(target + ".txs"), "the set was not saved before the end")
    journey.check_no_leftovers(j)


journey.main(walk)
