"""What a recording says: its level and its pitch (standard library only)."""

import array
import math
import statistics
import sys
import wave


def read_wav(path):
    """(sample rate, samples as floats in -1..1) of a 16- or 32-bit PCM WAV file; the first
    channel only."""
    with wave.open(path, "rb") as w:
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
        frames = w.readframes(w.getnframes())
    if width not in (2, 4):
        raise ValueError(f"{path}: {8 * width}-bit samples")
    samples = array.array("h" if width == 2 else "i", frames)
    if sys.byteorder == "big":
        samples.byteswap()
    full = float(1 << (8 * width - 1))
    return rate, [s / full for s in samples[::channels]]


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0


def pitch(rate, samples, hysteresis=0.05):
    """The frequency in Hz from the distances of the rising zero crossings of the sound (a
    crossing counts once the signal went below -hysteresis times its peak since the last one):
    their mean near the median, which passes over pauses and other notes; None when it
    crosses fewer than twice. Good for tones that cross zero twice per period."""
    peak = max((abs(s) for s in samples), default=0.0)
    if peak == 0.0:
        return None
    low, armed, crossings = -hysteresis * peak, False, []
    for i, s in enumerate(samples):
        if s < low:
            armed = True
        elif armed and s >= 0.0:
            armed = False
            crossings.append(i)
    if len(crossings) < 2:
        return None
    periods = [b - a for a, b in zip(crossings, crossings[1:])]
    median = statistics.median(periods)
    near = [p for p in periods if abs(p - median) <= median / 4]  # whole samples: average
    return rate / statistics.fmean(near)


def note_frequency(note):
    """The equal-tempered frequency of a MIDI note (69 is 440 Hz)."""
    return 440.0 * 2.0 ** ((note - 69) / 12.0)
