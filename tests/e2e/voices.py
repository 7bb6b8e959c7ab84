"""Voices from the Set menu: after choosing 8 and then 4, Save
writes the simulator's graph count (one graph per four voices) and nothing else differently."""

import time

import journey

SET_MENU = (258, 10)


def choose_voices(j, window, down):
    """The Set menu's first item, Voices, opens its submenu; down steps below its first item."""
    j.x.click(window, *SET_MENU)
    time.sleep(0.3)
    j.x.key("Down", "Right", *(["Down"] * down), "Return")
    time.sleep(0.5)


def graphs(path):
    """The graph count: the first byte of the configuration record's values."""
    with open(path, "rb") as f:
        data = f.read()
    values = data.index(b"UDPR", data.index(b"CNFG"))
    return data, values + 8


def walk(j):
    path = j.copy_set("Voices.txs")
    data, at = graphs(path)
    j.check(data[at] == 1, f"the set to start from has {data[at]} graphs, not 1 (4 voices)")
    app = j.start_app(path, name="app")
    window = app.wait_window(title="Voices")
    j.shot("a set of 4 voices")

    saved = []
    for label, down, count in (("8", 1, 2), ("4", 0, 1)):
        choose_voices(j, window, down)
        j.shot(f"{label} voices chosen")
        j.x.key("ctrl+s", window=window)
        journey._wait_until("the set saved", lambda: graphs(path)[0][at] == count,
                            journey.TIME_BOX)
        j.shot(f"{label} voices saved")
        saved.append(graphs(path)[0])
    eight, four = saved
    differ = [i for i in range(min(len(eight), len(four))) if eight[i] != four[i]]
    j.check(len(eight) == len(four) and differ == [at],
            f"saved with 8 and 4 voices the files differ at {differ[:8]}, not only at {at}")
    app.kill()


journey.main(walk, jack=False, device=False)
