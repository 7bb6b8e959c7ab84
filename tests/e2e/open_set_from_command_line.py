"""A set file named on the command line (a name with a blank, given relative to the working
folder): the application opens it, and quitting leaves the file as it was."""

import os
import signal

import journey


def walk(j):
    path = j.copy_set("Bass line.txs")
    with open(path, "rb") as f:
        before = f.read()
    app = j.start_app(os.path.relpath(path, j.home))
    app.wait_window(title="Bass line.txs")
    j.shot("opened")

    code, err = app.quit(signal.SIGTERM)
    j.shot("quit")
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")
    with open(path, "rb") as f:
        j.check(f.read() == before, "the set file changed though nothing was edited")
    j.check(os.listdir(os.path.dirname(path)) == [os.path.basename(path)],
            f"files left beside the set: {os.listdir(os.path.dirname(path))}")
    journey.check_no_leftovers(j)


journey.main(walk)
