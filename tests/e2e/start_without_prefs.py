"""A first start with no preferences: the application comes up with one untitled set window,
quits cleanly on SIGTERM (and likewise on SIGINT) and leaves its preferences behind."""

import os
import shutil
import signal

import journey


def walk(j):
    for signum in (signal.SIGTERM, signal.SIGINT):
        shutil.rmtree(os.path.dirname(j.prefs_path), ignore_errors=True)
        signame = signal.Signals(signum).name
        app = j.start_app(name=f"app-{signame}")
        app.wait_window(title="untitled")
        j.shot(f"started, to end by {signame}")

        code, err = app.quit(signum)
        j.shot(f"ended by {signame}")
        j.check(code == 0, f"{signame} ended it with {code}: {err}")

        prefs = j.read_prefs()
        j.check(prefs is not None, f"no preference file at {j.prefs_path} after {signame}")
        j.check(isinstance(prefs.get("prefs"), dict), f"no \"prefs\" tree in {prefs}")
        journey.check_no_leftovers(j)


journey.main(walk)
