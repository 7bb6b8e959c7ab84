"""A part's configuration changes what the simulator plays: an oscillator through a low-pass
filter to the output part sounds at the JACK output; a larger capacitor typed into the filter's
part configuration lowers its cut-off and the level falls; undone with Ctrl+Z, the level is
back."""

import time

import audio
import journey

PARTS_MENU = (210, 10)
SWITCH = (52, 45)
VCO = 16
LPF = 20
OUTPUT = 23
PORT = "TavrixSet:outport 0"
LPF_AT = (150, -100)  # where the filter goes, from the centre
# The capacitor field of the filter's form, in the part configuration window.
CAP_FIELD = (130, 96)
TOLERANCE = 0.15  # of the first level
TRIES = 5  # one-second recordings while a change reaches the simulator


def add_part(j, window, steps):
    j.x.click(window, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (steps + 1)), "Return")
    time.sleep(0.3)


def level(j, name):
    """The rms of a second of the output; the port can be listed a moment before the
    application's client takes connections, so a refused one is tried again."""
    recorded = []

    def record():
        try:
            recorded.append(j.jack_record([PORT], 1, name=name))
        except journey.JourneyFailed as refused:
            if "cannot connect" not in str(refused):
                raise
        return bool(recorded)

    journey._wait_until("a recording of the output", record, journey.TIME_BOX)
    rate, samples = audio.read_wav(recorded[0])
    return audio.rms(samples)


def level_once(j, name, heard):
    """The level of the first of a few one-second recordings for which heard(level) holds (the
    simulator takes a change after a short delay), else of the last."""
    for i in range(TRIES):
        measured = level(j, f"{name}-{i}")
        if heard(measured):
            break
    print(f"{name}: rms {measured:.4f}")
    return measured


def walk(j):
    app = j.start_app(name="app")
    window = app.wait_window(title="untitled")
    _, _, width, height = j.x.geometry(window)
    cx, cy = width // 2, (height + 90) // 2
    fx, fy = cx + LPF_AT[0], cy + LPF_AT[1]
    # Each part lands at the centre: the filter goes up right, the output down right, the
    # oscillator stays.
    add_part(j, window, LPF)
    j.x.drag(window, (cx + 6, cy + 6), (fx + 6, fy + 6))
    add_part(j, window, VCO)
    add_part(j, window, OUTPUT)
    j.x.drag(window, (cx + 6, cy + 6), (cx + 220, cy + 120))
    # The oscillator's audio output (its second port row) to the filter's input, the filter's
    # output to the output part's input.
    j.x.drag(window, (cx + 89, cy + 19), (fx - 14, fy + 6))
    j.x.drag(window, (fx + 81, fy + 6), (cx + 199, cy + 115))
    j.shot("oscillator through the filter to the output")

    j.x.activate(window)
    time.sleep(0.3)  # a moment for the window manager, as in the other journeys
    j.x.click(window, *SWITCH)
    journey._wait_until("the application's JACK output", lambda: PORT in (j.jack_ports() or []),
                        journey.TIME_BOX)
    j.shot("simulator on")
    first = level_once(j, "first", lambda measured: measured > 0.001)
    j.check(first > 0.001, f"the output is silent with the simulator on (rms {first})")

    # The filter selected, its part configuration; a 5 before the capacitor's 1u makes it 51u.
    j.x.click(window, fx + 6, fy + 6)
    j.x.key("ctrl+i", window=window)
    config = app.wait_window(title="Part Configuration")
    j.shot("filter's part configuration")
    j.x.click(config, *CAP_FIELD)
    j.x.key("Home", window=config)
    j.x.type("5", window=config)
    j.shot("capacitor changed")
    changed = level_once(j, "changed", lambda measured: measured < first * 0.5)
    j.check(changed < first * 0.5,
            f"the larger capacitor left the level at {changed} (first {first})")

    j.x.activate(window)
    j.x.key("ctrl+z", window=window)
    j.shot("change undone")
    undone = level_once(j, "undone", lambda measured: abs(measured - first) <= TOLERANCE * first)
    j.check(abs(undone - first) <= TOLERANCE * first,
            f"after the undo the level is {undone}, first {first}")
    app.kill()


journey.main(walk, jack="required", device=False)
