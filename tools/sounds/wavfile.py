"""Finishing and writing of the sound effects: 22050 Hz, 16-bit mono RIFF PCM."""

import struct

import numpy as np

from synth import fade

RATE = 22050


def finish(signal, peak, fade_in=0.002, fade_out=0.015):
    """Removes the DC offset, fades both ends and scales to the given peak (0..1)."""
    signal = signal - signal.mean()
    signal = fade(signal, RATE, fade_in, fade_out)
    signal = signal - signal.mean() * np.hanning(len(signal)) / np.hanning(len(signal)).mean()
    return signal * (peak / np.abs(signal).max())


def write_wav(path, signal):
    pcm = np.clip(np.round(signal * 32767), -32767, 32767).astype("<i2").tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(pcm))
    with open(path, "wb") as out:
        out.write(header + pcm)
