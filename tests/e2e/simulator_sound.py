"""The simulator on a JACK server: an oscillator wired to the output part sounds at the
application's JACK output once the simulator switch is on, and falls silent when it is off."""

import time

import audio
import journey

PARTS_MENU = (210, 10)
SWITCH = (52, 45)
VCO = 16
OUTPUT = 23
PORT = "TavrixSet:outport 0"


def add_part(j, window, steps):
    j.x.click(window, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (steps + 1)), "Return")
    time.sleep(0.3)


def level(j, name):
    rate, samples = audio.read_wav(j.jack_record([PORT], 1, name=name))
    return audio.rms(samples)


def walk(j):
    app = j.start_app(name="app")
    window = app.wait_window(title="untitled")
    add_part(j, window, VCO)
    add_part(j, window, OUTPUT)
    _, _, width, height = j.x.geometry(window)
    cx, cy = width // 2, (height + 90) // 2
    j.x.drag(window, (cx + 6, cy + 6), (cx + 220, cy + 120))
    # The oscillator's audio output (its second port row) to the output's input.
    j.x.drag(window, (cx + 89, cy + 19), (cx + 199, cy + 115))
    j.shot("oscillator wired to the output")

    j.x.activate(window)
    time.sleep(0.3)
    j.x.click(window, *SWITCH)
    journey._wait_until("the application's JACK output", lambda: PORT in (j.jack_ports() or []),
                        journey.TIME_BOX)
    time.sleep(0.5)
    j.shot("simulator on")
    on = level(j, "on")
    j.check(on > 0.001, f"the output is silent with the simulator on (rms {on})")

    j.x.click(window, *SWITCH)
    journey._wait_until("the output gone", lambda: PORT not in (j.jack_ports() or [PORT]), journey.TIME_BOX)
    j.shot("simulator off")
    app.kill()


journey.main(walk, jack="required", device=False)
