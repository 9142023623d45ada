#!/usr/bin/python3
"""Measures the effects in data/ and, if given, a render of the tune made by render.cpp:
length, peak, RMS and A-weighted level, DC offset, the first and last samples, how
the ending fades, and for the effects the dominant pitch over time (to see that a
fanfare rises and a buzzer falls); for the render, each side's levels, its low band
(where the bass and the kick sit) and its A-weighted balance over one pass, the
loudest two effects together over the tune's peak, and how far the time-up warning
stands above the tune's loudest moment.

  /usr/bin/python3 tools/sounds/measure.py [render.raw]
"""

import os
import sys
import wave

import numpy as np

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
RATE = 22050
LOW_BAND_HZ = 150       # bass fundamentals and the kick's body lie below this
ENVELOPE_WINDOW = 0.01  # seconds
ONE_PASS = 99.84        # seconds: thirteen patterns of 7.68 s
BALANCE_WINDOW = 7.5    # seconds: the sides stay within BALANCE_LIMIT in every such stretch
BALANCE_HOP = 0.25
BALANCE_LIMIT = 3.0     # dB(A)
EFFECTS = ("ball.wav", "complete.wav", "timesup.wav", "menusel.wav")


# Where the tune's energy lies: its low end, its crowded middle and its presence.
SPECTRUM_BANDS = {"below 250 Hz": (0, 250), "250-1000 Hz": (250, 1000), "1-5 kHz": (1000, 5000)}


def db(value):
    return 20 * np.log10(max(value, 1e-9))


def a_weighting(frequency):
    """The A-weighting curve as a gain, 1 at 1 kHz."""
    def gain(f):
        f2 = np.asarray(f, float) ** 2
        return (12194.0**2 * f2**2) / ((f2 + 20.6**2) * np.sqrt((f2 + 107.7**2) * (f2 + 737.9**2))
                                       * (f2 + 12194.0**2))
    return gain(frequency) / gain(1000.0)


def band_energy(signal, weight):
    """Mean square of the signal after a zero-phase filter with the given gain curve."""
    spectrum = np.fft.rfft(signal)
    filtered = np.fft.irfft(spectrum * weight(np.fft.rfftfreq(len(signal), 1 / RATE)), len(signal))
    return (filtered ** 2).mean()


def a_weighted_db(signal):
    """A-weighted RMS level over the whole sound, in dB(A) re full scale."""
    return 10 * np.log10(max(band_energy(signal, a_weighting), 1e-18))


def low_band_db(signal):
    return 10 * np.log10(max(band_energy(signal, lambda f: (f < LOW_BAND_HZ).astype(float)), 1e-18))


def fade_ms(signal):
    """How long the ending takes to die away: from the last 10 ms window within 6 dB
    of the loudest one to the end. A note cut off shows a few tens of ms."""
    size = int(ENVELOPE_WINDOW * RATE)
    windows = signal[:len(signal) // size * size].reshape(-1, size)
    envelope = np.sqrt((windows ** 2).mean(axis=1))
    last_loud = np.nonzero(envelope >= envelope.max() / 2)[0][-1]
    return 1000 * (len(signal) / RATE - (last_loud + 1) * ENVELOPE_WINDOW)


def dominant_pitches(signal, count=6):
    """Dominant frequency of count equal slices (Hz), loudest bin of each."""
    out = []
    for part in np.array_split(signal, count):
        spectrum = np.abs(np.fft.rfft(part * np.hanning(len(part)), 8192))
        out.append(int(np.fft.rfftfreq(8192, 1 / RATE)[np.argmax(spectrum)]))
    return out


def levels(signal):
    return (f"peak {db(np.abs(signal).max()):6.1f} dBFS  rms {db(np.sqrt((signal ** 2).mean())):6.1f} dBFS"
            f"  {a_weighted_db(signal):6.1f} dB(A)  dc {signal.mean():+.5f}")


def load(name):
    with wave.open(os.path.join(DATA, name)) as w:
        assert (w.getframerate(), w.getsampwidth(), w.getnchannels()) == (RATE, 2, 1), name
        return np.frombuffer(w.readframes(w.getnframes()), "<i2") / 32768


def loudest_pair(sounds):
    """The highest peak two effects reach together, whatever their offset (a pop can
    start anywhere in the time-up sound, or on the same frame): the larger of the two
    positive peaks added and the two negative ones added. Any effect may sound twice."""
    pairs = [(max(sounds[a].max() + sounds[b].max(), -(sounds[a].min() + sounds[b].min())), a, b)
             for i, a in enumerate(EFFECTS) for b in EFFECTS[i:]]
    return max(pairs)


def loudest_moment_db(signal, seconds):
    """The A-weighted level of the loudest stretch of the given length (hop a quarter)."""
    size = int(seconds * RATE)
    return max(a_weighted_db(signal[i:i + size]) for i in range(0, len(signal) - size + 1, size // 4))


def window_balance(one_pass):
    """Right minus left, A-weighted, over every BALANCE_WINDOW of a pass (looping round
    its end, since the tune starts again), hopping BALANCE_HOP: the extremes and the
    window where each lies."""
    hop, size = int(BALANCE_HOP * RATE), int(BALANCE_WINDOW * RATE)
    looped = np.concatenate([one_pass, one_pass[:size]])
    weighted = np.stack([np.fft.irfft(np.fft.rfft(side) * a_weighting(np.fft.rfftfreq(len(side), 1 / RATE)),
                                      len(side)) for side in looped.T], axis=1)
    energy = np.cumsum(np.concatenate([np.zeros((1, 2)), weighted ** 2]), axis=0)
    starts = np.arange(0, len(one_pass), hop)
    sums = energy[starts + size] - energy[starts]
    balance = 10 * np.log10(np.maximum(sums[:, 1], 1e-18) / np.maximum(sums[:, 0], 1e-18))
    return (balance.min(), starts[balance.argmin()] / RATE), (balance.max(), starts[balance.argmax()] / RATE)


def effects():
    for name in EFFECTS:
        signal = load(name)
        print(f"{name:13} {len(signal) / RATE:5.3f} s  {levels(signal)}  ends {signal[0]:+.4f} {signal[-1]:+.4f}"
              f"  fade {fade_ms(signal):4.0f} ms  pitch {dominant_pitches(signal)} Hz")


def render(path):
    frames = np.fromfile(path, "<i2").reshape(-1, 2) / 32768
    print(f"{os.path.basename(path)}: {len(frames) / RATE:.1f} s")
    low = []
    for side, signal in zip(("left", "right"), frames.T):
        clipped = int(np.count_nonzero(np.abs(signal) >= 32767 / 32768))
        low.append(low_band_db(signal))
        print(f"  {side:5} {levels(signal)}  below {LOW_BAND_HZ} Hz {low[-1]:6.1f} dBFS  clipped samples {clipped}")
    print(f"  low band right minus left: {low[1] - low[0]:+.1f} dB")
    seconds = [db(np.sqrt((s ** 2).mean())) for s in np.array_split(frames.mean(axis=1), len(frames) // RATE)]
    print(f"  loudness by second: min {min(seconds):.1f}, max {max(seconds):.1f} dBFS")
    one_pass = frames[:int(ONE_PASS * RATE)]
    weighted = [a_weighted_db(side) for side in one_pass.T]
    print(f"  A-weighted over one pass, right minus left: {weighted[1] - weighted[0]:+.1f} dB (within 1.5)")
    sounds = {name: load(name) for name in EFFECTS}
    pair, a, b = loudest_pair(sounds)
    tune_peak = np.abs(one_pass).max()
    print(f"  loudest two effects ({a}, {b}) over the tune's peak: {db(pair + tune_peak):+.1f} dBFS (below -1)")
    bands = {name: sum(band_energy(side, lambda f, lo=lo, hi=hi: ((f >= lo) & (f < hi)).astype(float))
                       for side in one_pass.T) for name, (lo, hi) in SPECTRUM_BANDS.items()}
    middle = bands["250-1000 Hz"]
    print("  bands over one pass against 250-1000 Hz: "
          + ", ".join(f"{name} {10 * np.log10(energy / middle):+.1f} dB" for name, energy in bands.items())
          + " (below 250 Hz at least +3, 1-5 kHz at least -6)")
    (low, at_low), (high, at_high) = window_balance(one_pass)
    print(f"  A-weighted right minus left in every {BALANCE_WINDOW} s of a pass: from {low:+.1f} dB (at {at_low:.1f} s)"
          f" to {high:+.1f} dB (at {at_high:.1f} s) (within {BALANCE_LIMIT})")
    for name in ("timesup.wav", "menusel.wav"):
        effect = sounds[name]
        above = a_weighted_db(effect) - loudest_moment_db(one_pass.mean(axis=1), len(effect) / RATE)
        print(f"  {name} above the tune's loudest {len(effect) / RATE:.2f} s: {above:.1f} dB(A)")


if __name__ == "__main__":
    effects()
    for path in sys.argv[1:]:
        render(path)
