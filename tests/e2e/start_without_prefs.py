"""A first start with no preferences: the application comes up on the desktop, quits cleanly
on SIGTERM and leaves its preferences behind."""

import os
import signal

import journey


def walk(j):
    j.check(not os.path.exists(j.prefs_path), "the private home already holds preferences")
    app = j.start_app()
    j.known_gap("one untitled set window at the first start",
                lambda: app.wait_window(time_box=5))
    j.shot("started")

    code, err = app.quit(signal.SIGTERM)
    j.shot("quit")
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")

    def prefs_written():
        prefs = j.read_prefs()
        j.check(prefs is not None, f"no preference file at {j.prefs_path}")
        j.check(isinstance(prefs.get("prefs"), dict), f"no \"prefs\" tree in {prefs}")
    j.known_gap("preferences written on SIGTERM", prefs_written)
    journey.check_no_leftovers(j)


journey.main(walk)
