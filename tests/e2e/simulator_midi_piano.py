"""The simulator played: a keyboard part drives an oscillator wired to the output part; with
the simulator on, a key of the set window's on-screen piano sounds at the application's JACK
output at its pitch while it is held; once the JACK MIDI source is chosen in the MIDI input
dialog and the simulator started again, a note from that source on channel 1 sounds there at
the note's pitch."""

import time

import audio
import journey

PARTS_MENU = (210, 10)
APP_MENU = (20, 10)
SWITCH = (52, 45)
VCO = 16
VCA = 18
OUTPUT = 23
KBD = 26
PORT = "TavrixSet:outport 0"
SOURCE = "tvx-keys"
MIDI_NOTE = 69  # A above middle C, 440 Hz
# The piano's left edge in the window; its 13-pixel white keys start two octaves below middle
# C's octave in a window of the first start's width. White key 16 is the E above middle C.
PIANO_LEFT, PIANO_Y = 136, 58
PIANO_KEY, PIANO_NOTE = 16, 64
TOLERANCE = 0.025  # below a quarter tone


def add_part(j, window, steps):
    j.x.click(window, *PARTS_MENU)
    time.sleep(0.3)
    j.x.key(*(["Down"] * (steps + 1)), "Return")
    time.sleep(0.3)


def heard(j, name):
    """(rms, pitch in Hz or None) of a second of the application's JACK output."""
    rate, samples = audio.read_wav(j.jack_record([PORT], 1, name=name))
    return audio.rms(samples), audio.pitch(rate, samples)


def check_note(j, what, note, level, frequency):
    wanted = audio.note_frequency(note)
    j.check(level > 0.001, f"{what}: the output is silent (rms {level})")
    j.check(frequency is not None and abs(frequency / wanted - 1.0) < TOLERANCE,
            f"{what}: heard {frequency} Hz, note {note} is {wanted:.1f} Hz")


def walk(j):
    app = j.start_app(name="app")
    window = app.wait_window(title="untitled")
    _, _, width, height = j.x.geometry(window)
    cx, cy = width // 2, (height + 90) // 2
    # Each part lands at the centre: the keyboard goes up left, the amplifier up right, the
    # output down right, the oscillator stays.
    add_part(j, window, KBD)
    j.x.drag(window, (cx + 6, cy + 6), (cx - 200, cy - 80))
    add_part(j, window, VCA)
    j.x.drag(window, (cx + 6, cy + 6), (cx + 136, cy - 94))
    add_part(j, window, VCO)
    add_part(j, window, OUTPUT)
    j.x.drag(window, (cx + 6, cy + 6), (cx + 220, cy + 120))
    # The keyboard's CV to the oscillator's CV (its second input row), the oscillator through
    # the amplifier, opened by the keyboard's gate, to the output.
    j.x.drag(window, (cx - 157, cy - 79), (cx - 14, cy + 19))
    j.x.drag(window, (cx + 89, cy + 19), (cx + 116, cy - 92))
    j.x.drag(window, (cx - 157, cy - 65), (cx + 116, cy - 78))
    j.x.drag(window, (cx + 224, cy - 92), (cx + 199, cy + 115))
    j.shot("keyboard, oscillator, amplifier and output wired")

    j.x.activate(window)
    time.sleep(0.3)
    j.x.click(window, *SWITCH)
    journey._wait_until("the application's JACK output", lambda: PORT in (j.jack_ports() or []),
                        journey.TIME_BOX)
    j.shot("simulator on")

    j.x.move(window, PIANO_LEFT + 13 * PIANO_KEY + 6, PIANO_Y)
    j.x.tool("mousedown", 1)
    try:
        time.sleep(0.3)
        j.shot("piano key held")
        level, frequency = heard(j, "piano")
    finally:
        j.x.tool("mouseup", 1)
    print(f"piano note {PIANO_NOTE}: rms {level:.4f}, {frequency} Hz")
    check_note(j, "the piano key", PIANO_NOTE, level, frequency)

    # A note held for most of each second, then the MIDI Input item (just above Quit, the
    # last item of the application menu) and OK for the source the dialog offers first.
    keys = j.jack_play([(0, MIDI_NOTE, 40000)], loop_frames=44100, name=SOURCE)
    j.x.click(window, *APP_MENU)
    time.sleep(0.3)
    j.x.key("Up", "Up", "Return")
    dialog = app.wait_window(title="MIDI Input")
    time.sleep(0.5)
    j.shot("MIDI input dialog")
    j.x.key("Return", window=dialog)
    journey._wait_until("the dialog gone", lambda: dialog not in app.windows(), journey.TIME_BOX)
    j.shot("JACK MIDI source chosen")
    # The simulator takes its MIDI source when it starts: off and on again.
    j.x.click(window, *SWITCH)
    journey._wait_until("the output gone", lambda: PORT not in (j.jack_ports() or [PORT]),
                        journey.TIME_BOX)
    j.x.click(window, *SWITCH)
    journey._wait_until("the application's JACK output", lambda: PORT in (j.jack_ports() or []),
                        journey.TIME_BOX)
    time.sleep(0.5)
    j.shot("simulator on again with the JACK MIDI source")
    level, frequency = heard(j, "midi")
    print(f"MIDI note {MIDI_NOTE}: rms {level:.4f}, {frequency} Hz")
    check_note(j, "the JACK MIDI note", MIDI_NOTE, level, frequency)
    j.stop_jack_client(keys)
    app.kill()


journey.main(walk, jack="required", device=False)
