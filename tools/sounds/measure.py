#!/usr/bin/python3
"""Measures the effects in data/ and, if given, a render of the tune made by render.cpp:
length, peak and RMS level, DC offset, the first and last samples, and for the
effects the dominant pitch over time (to see that a fanfare rises and a buzzer falls).

  /usr/bin/python3 tools/sounds/measure.py [render.raw]
"""

import os
import sys
import wave

import numpy as np

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
RATE = 22050


def db(value):
    return 20 * np.log10(max(value, 1e-9))


def dominant_pitches(signal, count=6):
    """Dominant frequency of count equal slices (Hz), loudest bin of each."""
    out = []
    for part in np.array_split(signal, count):
        spectrum = np.abs(np.fft.rfft(part * np.hanning(len(part)), 8192))
        out.append(int(np.fft.rfftfreq(8192, 1 / RATE)[np.argmax(spectrum)]))
    return out


def levels(signal):
    return (f"peak {db(np.abs(signal).max()):6.1f} dBFS  rms {db(np.sqrt((signal ** 2).mean())):6.1f} dBFS"
            f"  dc {signal.mean():+.5f}")


def effects():
    for name in ("ball.wav", "complete.wav", "timesup.wav", "menusel.wav"):
        with wave.open(os.path.join(DATA, name)) as w:
            assert (w.getframerate(), w.getsampwidth(), w.getnchannels()) == (RATE, 2, 1), name
            signal = np.frombuffer(w.readframes(w.getnframes()), "<i2") / 32768
        print(f"{name:13} {len(signal) / RATE:5.3f} s  {levels(signal)}  ends {signal[0]:+.4f} {signal[-1]:+.4f}"
              f"  pitch {dominant_pitches(signal)} Hz")


def render(path):
    frames = np.fromfile(path, "<i2").reshape(-1, 2) / 32768
    print(f"{os.path.basename(path)}: {len(frames) / RATE:.1f} s")
    for side, signal in zip(("left", "right"), frames.T):
        clipped = int(np.count_nonzero(np.abs(signal) >= 32767 / 32768))
        print(f"  {side:5} {levels(signal)}  clipped samples {clipped}")
    seconds = [db(np.sqrt((s ** 2).mean())) for s in np.array_split(frames.mean(axis=1), len(frames) // RATE)]
    print(f"  loudness by second: min {min(seconds):.1f}, max {max(seconds):.1f} dBFS")


if __name__ == "__main__":
    effects()
    for path in sys.argv[1:]:
        render(path)
