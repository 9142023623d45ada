"""The module's own instruments, synthesised as signed 8-bit samples.

Pitched instruments are built from whole cycles of a fixed length, so a loop over
whole cycles keeps them exactly in tune: 32 samples a cycle sound C4 at the
module's C-2 (64 samples for the bass, one octave lower). With finetune +1 that
lands within a few cents of concert pitch, matching the sound effects.
Drums are made at the rate the player gives them at F-3, so they play unchanged.
"""

from dataclasses import replace

import numpy as np

from modfile import Sample
from synth import additive, decay, noise, one_pole_highpass, one_pole_lowpass

PAL_CLOCK = 3546895             # Amiga clock / 2: playback rate = PAL_CLOCK / period
DRUM_RATE = PAL_CLOCK / 160     # F-3
TUNING = 1                      # finetune in eighths of a semitone
# All volumes are written relative to this share of the full 64: it sets the tune at
# about -22 LUFS over a pass (-21.9 on Debian 12's player, -22.7 on Debian 13's), with its peaks low enough that two effects played over
# its loudest moment stay below -1 dBFS.
MIX_LEVEL = 1.0


def volume_byte(volume):
    return max(0, min(64, round(volume * MIX_LEVEL)))


def to_8bit(signal, peak=1.0):
    """Scales to the given peak of the signed 8-bit range, with an even length."""
    signal = signal * (peak * 127 / np.max(np.abs(signal)))
    data = np.clip(np.round(signal), -127, 127).astype(np.int8)
    if len(data) % 2:
        data = np.append(data, np.int8(0))
    return data


def cycles(cycle_length, count, weights_at):
    """count whole cycles of a waveform whose harmonic weights follow weights_at(u),
    u being the time in cycles (an array); phase runs on whole cycles throughout.
    The first half cycle fades in: a note starts on a sharp edge otherwise, and
    every retriggered note would click."""
    n = np.arange(cycle_length * count)
    u = n / cycle_length
    signal = additive(u, weights_at(u))
    half = cycle_length // 2
    signal[:half] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(half) / half)
    return signal


def looped(name, signal, cycle_length, loop_cycles, volume):
    """A sustained instrument: it plays its attack once, then repeats its last
    loop_cycles whole cycles."""
    data = to_8bit(signal)
    loop_length = cycle_length * loop_cycles
    return Sample(name, data.tobytes(), volume_byte(volume), TUNING, len(data) - loop_length, loop_length)


def one_shot(name, signal, volume, finetune=TUNING):
    """A sound that plays once. Starts on a zero word, as trackers expect."""
    data = to_8bit(signal)
    data[:2] = 0
    return Sample(name, data.tobytes(), volume_byte(volume), finetune)


def lead():
    """A pulse lead whose width sways slowly; the loop holds one full sway. Its upper
    harmonics fall off slowly and its fundamental is held back, so the tune's 1-5 kHz
    presence comes from the melody. It plays at full volume."""
    cycle, attack, sway = 32, 16, 64

    def weights(u):
        width = 0.5 - 0.18 * (1 - np.cos(2 * np.pi * np.clip(u - attack, 0, None) / sway)) / 2 - 0.06
        bright = 1 + 0.6 * np.clip(1 - u / attack, 0, 1) ** 2
        return [(0.7 if k == 1 else 1.0) * bright ** min(k, 3) * np.sin(np.pi * k * width) / k ** 0.6
                for k in range(1, 13)]

    return looped("lead", cycles(cycle, attack + sway, weights), cycle, sway, 67)


def bell():
    """A bell-like lead: bright partials that fade to a mellow ringing tone."""
    cycle = 32

    def weights(u):
        return [1.0, 0.35 + 0.3 * np.exp(-u / 20), 0.2 + 0.4 * np.exp(-u / 12), 0.3 * np.exp(-u / 6),
                0.15, 0.3 * np.exp(-u / 5), 0, 0.15 + 0.15 * np.exp(-u / 3)]

    signal = cycles(cycle, 160, weights)
    u = np.arange(len(signal)) / cycle
    signal *= 0.45 + 0.55 * np.exp(-u / 40)
    return looped("bell", signal, cycle, 1, 54)


def bass():
    """A round plucked bass: a filter closes over the first cycles, then it sustains,
    its weight in the low end rather than in the harmonics above 250 Hz."""
    cycle = 64

    def weights(u):
        cutoff = 1.6 + 9 * np.exp(-u / 8)
        return [np.exp(-(k - 1) / cutoff) / k ** 1.1 for k in range(1, 13)]

    signal = cycles(cycle, 48, weights)
    u = np.arange(len(signal)) / cycle
    signal *= 0.6 + 0.4 * np.exp(-np.clip(u - 1, 0, None) / 10)
    return looped("bass", signal, cycle, 1, 38)


def pluck():
    """A marimba-like pluck for broken chords; it dies away by itself."""
    cycle, count = 32, 200

    def weights(u):
        return [1.0, 0.3 * np.exp(-u / 30), 0.25, 0.55 * np.exp(-u / 10), 0.2 * np.exp(-u / 8), 0.15, 0,
                0.2 * np.exp(-u / 4)]

    signal = cycles(cycle, count, weights)
    u = np.arange(len(signal)) / cycle
    signal *= np.exp(-u / 45) * np.clip((count - u) / 20, 0, 1)
    return one_shot("pluck", signal, 24)


def pad():
    """An organ-like tone for chords played with the arpeggio effect; its upper
    partials, like an organ's higher stops, carry the chords above the crowded middle
    of the spectrum rather than into it."""
    cycle = 32

    def weights(u):
        return [0.8, 0.3, 0.3 * (1 - np.exp(-u / 6)), 0.5, 0.2, 0.4, 0, 0.35]

    signal = cycles(cycle, 24, weights)
    u = np.arange(len(signal)) / cycle
    signal *= 1 - 0.7 * np.exp(-u / 3)
    return looped("pad", signal, cycle, 1, 16)


def drum_times(duration):
    return np.arange(int(duration * DRUM_RATE)) / DRUM_RATE


def kick():
    t = drum_times(0.3)
    frequency = 48 + 120 * decay(t, 0.03)
    body = np.sin(2 * np.pi * np.cumsum(frequency) / DRUM_RATE) * decay(t, 0.11)
    click = one_pole_lowpass(noise(len(t), 11), 2500, DRUM_RATE) * decay(t, 0.003)
    return one_shot("kick", body + 0.8 * click, 46, 0)


def snare():
    t = drum_times(0.22)
    rattle = one_pole_highpass(noise(len(t), 23), 1200, DRUM_RATE) * decay(t, 0.07)
    body = np.sin(2 * np.pi * 185 * t) * decay(t, 0.035)
    return one_shot("snare", rattle + 0.6 * body, 42, 0)


def hihat(duration, tau, seed, name, volume):
    t = drum_times(duration)
    hiss = one_pole_highpass(one_pole_highpass(noise(len(t), seed), 2000, DRUM_RATE), 4000, DRUM_RATE)
    return one_shot(name, hiss * decay(t, tau) * np.clip((duration - t) / 0.01, 0, 1), volume, 0)


def instruments():
    """The module's sample list, in slot order (slot = index + 1)."""
    # The held chords of the bridge take the pad at a lower volume of its own: the
    # arpeggio effect occupies the note's effect column, which leaves no room for Cxx.
    return [lead(), bell(), bass(), pluck(), pad(), kick(), snare(),
            hihat(0.06, 0.02, 31, "closed hat", 50), hihat(0.3, 0.09, 37, "open hat", 36),
            replace(pad(), name="soft pad", volume=volume_byte(9))]
