"""Small signal helpers shared by the effects and the module's instruments.

Everything here is deterministic: noise comes from a seeded xorshift generator
of our own, so the output does not depend on numpy's random streams.
"""

import numpy as np


def noise(count, seed):
    """White noise in [-1, 1) from a 32-bit xorshift generator."""
    state = seed & 0xFFFFFFFF or 1
    values = np.empty(count)
    for i in range(count):
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        values[i] = state
    return values / 2.0**31 - 1.0


def times(duration, rate):
    return np.arange(int(round(duration * rate))) / rate


def decay(t, tau):
    return np.exp(-t / tau)


def one_pole_lowpass(signal, cutoff, rate):
    """First-order low-pass; cutoff in Hz."""
    a = np.exp(-2 * np.pi * cutoff / rate)
    out = np.empty_like(signal)
    state = 0.0
    for i, x in enumerate(signal):
        state = (1 - a) * x + a * state
        out[i] = state
    return out


def one_pole_highpass(signal, cutoff, rate):
    return signal - one_pole_lowpass(signal, cutoff, rate)


def sweep_phase(frequency, rate):
    """Phase in cycles of a tone whose frequency (Hz, one value a sample) may glide."""
    return np.cumsum(frequency) / rate


def additive(phase, amplitudes):
    """Sum of harmonics: amplitudes[k-1] is the weight of harmonic k; weights may be
    arrays (one value a sample) to let the timbre change over time."""
    out = np.zeros_like(phase)
    for k, weight in enumerate(amplitudes, start=1):
        out += weight * np.sin(2 * np.pi * k * phase)
    return out


def fade(signal, rate, fade_in, fade_out):
    """Short raised-cosine fades at both ends, so nothing starts or stops with a click."""
    out = signal.copy()
    n_in, n_out = int(fade_in * rate), int(fade_out * rate)
    if n_in:
        out[:n_in] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(n_in) / n_in)
    if n_out:
        out[-n_out:] *= 0.5 + 0.5 * np.cos(np.pi * (np.arange(n_out) + 1) / n_out)
    return out


def place(out, start, signal, rate):
    """Adds a signal into out from start seconds on, cutting whatever runs past its end."""
    i = int(round(start * rate))
    part = signal[:max(0, len(out) - i)]
    out[i:i + len(part)] += part
