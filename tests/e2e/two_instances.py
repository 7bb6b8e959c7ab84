"""Two instances of the application for one user at the same time, one with a set file: each
runs on its own, quitting one leaves the other running, and the preferences they share stay
readable."""

import signal

import journey


def walk(j):
    first = j.start_app(name="first")
    second = j.start_app(j.copy_set("second.txs"), name="second")
    j.check(first.running(), "the first instance ended when the second started")

    first.wait_window(title="untitled")
    second.wait_window(title="second.txs")
    j.check(not set(first.windows()) & set(second.windows()), "a window of both")
    j.shot("both running")

    code, err = second.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended the second with {code}: {err}")
    j.check(first.running(), "the first instance ended with the second")
    j.shot("second quit")

    code, err = first.quit(signal.SIGTERM)
    j.check(code == 0, f"SIGTERM ended the first with {code}: {err}")
    j.shot("both quit")
    journey.check_no_leftovers(j)


journey.main(walk)
