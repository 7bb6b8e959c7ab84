"""The set's own windows come up from their menu keys in the set window: the part finder
(Ctrl+F) and the part configuration (Ctrl+I); the application then quits cleanly."""

import signal

import journey


def walk(j):
    app = j.start_app()
    window = app.wait_window(title="untitled")
    j.shot("started")

    j.x.key("ctrl+f", window=window)
    app.wait_window(title="Part Finder")
    j.shot("part finder shown")

    j.x.key("ctrl+i", window=window)
    app.wait_window(title="Part Configuration")
    j.shot("part configuration shown")

    code, err = app.quit(signal.SIGTERM)
    j.check(code == 0, f"exit code {code}: {err}")
    journey.check_no_leftovers(j)


journey.main(walk)
