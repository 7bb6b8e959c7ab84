"""A set file named on the command line (a name with a blank, given relative to the working
folder): the application opens it, and quitting leaves the file as it was; once the file has
gone, the next start passes over it silently."""

import os
import signal
import time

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

    # The set was open at the quit but has gone since: the next start passes over it without
    # a word and makes an untitled set.
    os.remove(path)
    again = j.start_app(name="again")
    window = again.wait_window(title="untitled")
    time.sleep(1.0)
    j.shot("reopened without the vanished set")
    j.check(again.windows() == [window], "a message or another window came up")
    code, err = again.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended it with {code}: {err}")
    journey.check_no_leftovers(j)


journey.main(walk)
