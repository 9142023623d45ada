"""The four sound effects, as float signals at 22050 Hz (finished by wavfile.finish)."""

import numpy as np

from synth import additive, decay, noise, one_pole_highpass, place, sweep_phase, times
from wavfile import RATE


def pitch(name):
    """Concert frequency of a note name such as 'G4' or 'F#3'."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    steps += name.count("#") - name.count("b")
    return 440.0 * 2 ** ((steps + 12 * (int(name[-1]) - 4)) / 12)


def band_limited(frequency, weights):
    """Drops the harmonics that would pass 10 kHz at the highest frequency reached."""
    top = max(1, int(10000 / np.max(frequency)))
    return weights[:top]


def bubble(start_hz, end_hz, duration, rise):
    """A bubble's blup: a sine whose pitch shoots up while it dies away."""
    t = times(duration, RATE)
    frequency = end_hz - (end_hz - start_hz) * decay(t, rise)
    phase = sweep_phase(frequency, RATE)
    envelope = (1 - decay(t, 0.0015)) * decay(t, duration / 4)
    return envelope * additive(phase, [1.0, 0.22, 0.06])


def ball():
    """Two quick bright pops, one for each ball, the second a little higher."""
    out = np.zeros(int(0.23 * RATE))
    for start, (low, high, gain) in ((0.0, (520, 1450, 1.0)), (0.065, (700, 1900, 0.8))):
        pop = gain * bubble(low, high, 0.14, 0.018)
        place(out, start, pop, RATE)
    click = one_pole_highpass(noise(int(0.006 * RATE), 7), 3000, RATE) * decay(times(0.006, RATE), 0.0012)
    out[:len(click)] += 0.35 * click
    return out


def brass(frequency, duration, vibrato_from=None):
    """A bright brass-like note: its upper harmonics open with the attack and settle."""
    t = times(duration, RATE)
    frequency = np.full_like(t, frequency)
    if vibrato_from is not None:
        depth = np.clip((t - vibrato_from) / 0.25, 0, 1) * 0.006
        frequency *= 1 + depth * np.sin(2 * np.pi * 5.5 * t)
    brightness = 1.5 + 3.5 * (1 - decay(t, 0.025)) - 1.2 * (1 - decay(t, 0.3))
    weights = [np.exp(-(k - 1) / brightness) / k**0.5 for k in range(1, 25)]
    envelope = (1 - decay(t, 0.006)) * (0.75 + 0.25 * decay(t, 0.08))
    release = np.clip((duration - t) / 0.05, 0, 1)
    return envelope * release * additive(sweep_phase(frequency, RATE), band_limited(frequency, weights))


def complete():
    """A rising G major fanfare: four quick notes up, then a held bright chord."""
    out = np.zeros(int(1.4 * RATE))
    notes = [(0.00, "G4", 0.12, 0.7), (0.09, "B4", 0.12, 0.7), (0.18, "D5", 0.12, 0.75),
             (0.27, "G5", 0.14, 0.8)]
    chord = ["D5", "G5", "B5", "D6"]
    for start, name, length, gain in notes:
        note = gain * brass(pitch(name), length)
        place(out, start, note, RATE)
    tail = 0.96
    fade = np.clip((tail - times(tail, RATE)) / 0.6, 0, 1) ** 1.5
    for name, gain in zip(chord, (0.45, 0.6, 0.5, 0.4)):
        note = gain * brass(pitch(name), tail, vibrato_from=0.2) * fade
        place(out, 0.41, note, RATE)
    return out


def muted_harmonics(phase, frequency, centre):
    """A buzzing tone through a mute that resonates around centre (Hz, one value a
    sample): harmonics near it stand out, those above it die off quickly. Spread
    starting phases keep the many harmonics from piling up into sharp peaks."""
    out = np.zeros_like(phase)
    count = min(44, int(10000 / np.max(frequency)))
    for k in range(1, count + 1):
        octaves = np.log2(k * frequency / centre)
        weight = (0.15 + 0.85 * np.exp(-octaves**2 / 0.5)) * np.exp(-1.2 * np.clip(octaves, 0, None))
        weight *= 1.0 if k % 2 else 0.7
        out += weight * np.sin(2 * np.pi * k * phase + np.pi * k * (k - 1) / count)
    return out


def buzzy(start_hz, end_hz, duration, wobble=0.0, die_away=0.0):
    """A muted, buzzing note whose mute opens and closes ("wah") over its length. With
    die_away the mute stays open, then the note fades out over that many seconds,
    growing darker, as a player running out of breath."""
    t = times(duration, RATE)
    glide = np.clip((t - duration * 0.45) / (duration * 0.55), 0, 1)
    frequency = start_hz * (end_hz / start_hz) ** glide
    frequency *= 1 + wobble * glide * np.sin(2 * np.pi * 6 * t)
    edges = 1 - decay(t, 0.01)
    if die_away:
        held = duration - die_away
        dying = decay(np.clip(t - held, 0, None), die_away / 5)
        opening = np.sin(np.pi * np.clip(t / held, 0, 0.5)) ** 0.7 * np.sqrt(dying)
    else:
        dying = 1.0
        opening = np.sin(np.pi * t / duration) ** 0.7
        edges *= np.clip((duration - t) / 0.04, 0, 1)
    centre = 450 * (1500 / 450) ** opening
    tone = muted_harmonics(sweep_phase(frequency, RATE), frequency, centre)
    # A little overdrive: the rasp of a buzzing lip, and a level that carries without a
    # higher peak. It eases off as the note dies away, so the tail stays smooth; the
    # high-pass takes out the offset it leaves on a lopsided wave.
    tone = np.tanh(2.5 * dying * tone / np.abs(tone).max())
    return edges * one_pole_highpass(tone, 40, RATE)


def timesup():
    """A falling "wah-wah-wah-waaah": three muted steps down and a long last note that
    sags, wobbles and dies away."""
    out = np.zeros(int(1.21 * RATE))
    steps = [(0.00, "G3", "G3", 0.21, 0.0, 0.0), (0.22, "F#3", "F#3", 0.21, 0.0, 0.0),
             (0.44, "F3", "F3", 0.21, 0.0, 0.0), (0.66, "E3", "C#3", 0.55, 0.03, 0.4)]
    for start, name, end, length, wobble, die_away in steps:
        note = buzzy(pitch(name), pitch(end), length, wobble, die_away)
        place(out, start, note, RATE)
    return out


def menusel():
    """A short blip at about 1.25 kHz with a slight downward pitch. It holds its level
    for most of its length instead of dying at once, and its wave is nearly square
    (odd harmonics), so it carries more energy for its peak and stands clearly over
    the tune without a higher peak."""
    t = times(0.07, RATE)
    frequency = 1250 + 260 * decay(t, 0.012)
    envelope = (1 - decay(t, 0.0015)) * (0.9 + 0.1 * decay(t, 0.02))
    return envelope * additive(sweep_phase(frequency, RATE), [1.0, 0, 1 / 3, 0, 1 / 5, 0, 1 / 7])
