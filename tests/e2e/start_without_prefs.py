"""A first start with no preferences: the application comes up on the desktop, quits cleanly
on SIGTERM (and likewise on SIGINT) and leaves its preferences behind."""

import os
import shutil
import signal

import journey


def walk(j):
    for signum in (signal.SIGTERM, signal.SIGINT):
        shutil.rmtree(os.path.dirname(j.prefs_path), ignore_errors=True)
        signame = signal.Signals(signum).name
        app = j.start_app(name=f"app-{signame}")
        j.known_gap("one untitled set window at the first start",
                    lambda: app.wait_window(time_box=5))
        j.shot(f"started, to end by {signame}")

        code, err = app.quit(signum)
        j.shot(f"ended by {signame}")
        j.check(code == 0, f"{signame} ended it with {code}: {err}")

        def prefs_written():
            prefs = j.read_prefs()
            j.check(prefs is not None, f"no preference file at {j.prefs_path}")
            j.check(isinstance(prefs.get("prefs"), dict), f"no \"prefs\" tree in {prefs}")
        j.known_gap(f"preferences written on {signame}", prefs_written)
        journey.check_no_leftovers(j)


journey.main(walk)
