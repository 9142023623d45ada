"""The tune: G major, 125 beats a minute, sixteenth notes on rows (six ticks a row),
four bars of 4/4 to a pattern.

Form, one letter a pattern:
  Intro | A A' | B B' | A2 A2' | C C' | B B' | A | End
The end stops on the dominant, so the player's restart at the intro resolves it.
Channels: 1 bass (a little left), 2 lead and 4 chords (near the middle), 3 drums
(right). The bass and the kick sit on opposite sides, so the low end stays in the
middle, and no stretch of the tune leans to one side.
"""

from instruments import volume_byte
from modfile import Cell, Pattern, ROWS, period

BASS, LEAD, DRUMS, CHORDS = range(4)
# Sample slots, in the order of instruments.instruments().
S_LEAD, S_BELL, S_BASS, S_PLUCK, S_PAD, S_KICK, S_SNARE, S_HAT, S_OPEN, S_SOFT_PAD = range(1, 11)

SEMITONE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
NAMES = ("C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-")

# name: (bass root as MIDI number, chord intervals)
CHORDS_OF = {
    "G": (43, (0, 4, 7)), "Em": (40, (0, 3, 7)), "C": (48, (0, 4, 7)), "D": (50, (0, 4, 7)),
    "Am": (45, (0, 3, 7)), "Bm": (47, (0, 3, 7)), "B7": (47, (0, 4, 10)), "D7": (50, (0, 4, 10)),
}


def midi(name):
    return SEMITONE[name[:-1]] + 12 * (int(name[-1]) + 1)


def module_period(number, octave_down):
    """Period of a MIDI note on an instrument that sounds C4 (60) at C-2 when
    octave_down is 0, or C3 there when it is 1."""
    index = number - 36 + 12 * octave_down - 12
    return period(NAMES[index % 12] + str(index // 12 + 1))


def put(pattern, row, channel, cell):
    old = pattern.rows[row][channel]
    if old.sample or old.period or old.effect or old.param:
        raise ValueError(f"row {row} channel {channel} written twice")
    pattern.rows[row][channel] = cell


def set_effect(pattern, row, channel, effect, param):
    cell = pattern.rows[row][channel]
    if cell.effect or cell.param:
        raise ValueError(f"row {row} channel {channel} already has an effect")
    cell.effect, cell.param = effect, param


# ---- Lead: "G4:2 B4:2 D5:4 r:4 | ...", durations in rows; "|" only for reading.

VIBRATO = (0x4, 0x61)   # gentle: speed 6, depth 1


def lead(pattern, text, sample=S_LEAD):
    row = 0
    for token in text.replace("|", " ").split():
        name, rows = token.split(":")
        rows = int(rows)
        if name == "r":
            put(pattern, row, LEAD, Cell(effect=0xC, param=0))
        else:
            put(pattern, row, LEAD, Cell(sample, module_period(midi(name), 0)))
            for held in range(row + 2, row + rows) if rows >= 4 else ():
                put(pattern, held, LEAD, Cell(effect=VIBRATO[0], param=VIBRATO[1]))
        row += rows
    if row != ROWS:
        raise ValueError(f"lead line fills {row} rows, not {ROWS}")


# ---- Harmony: a progression of one or two chords a bar, split at the half bar.

def chord_at(bars, row):
    chords = bars[row // 16].split(".")
    return chords[0] if len(chords) == 1 or row % 16 < 8 else chords[1]


BASS_FIGURES = {
    "bounce": [("R", 3), ("R", 1), ("O", 2), ("5", 2), ("R", 3), ("R", 1), ("5", 2), ("O", 2)],
    "tresillo": [("R", 3), ("5", 3), ("O", 2), ("R", 3), ("5", 3), ("O", 2)],
    "walk": [("R", 2), ("5", 2), ("O", 2), ("5", 2), ("R", 2), ("3", 2), ("5", 2), ("3", 2)],
    "long": [("R", 8), ("5", 4), ("O", 4)],
    "halt": [("R", 4), ("5", 4), ("O", 4), ("r", 4)],
}


def bass(pattern, bars, figures, volume=None):
    for bar, figure in enumerate(figures):
        row = bar * 16
        for degree, rows in BASS_FIGURES[figure]:
            root, intervals = CHORDS_OF[chord_at(bars, row)]
            if degree == "r":
                put(pattern, row, BASS, Cell(effect=0xC, param=0))
            else:
                offset = {"R": 0, "3": intervals[1], "5": 7, "O": 12}[degree]
                cell = Cell(S_BASS, module_period(root + offset, 1))
                if volume is not None:
                    cell.effect, cell.param = 0xC, volume_byte(volume)
                put(pattern, row, BASS, cell)
            row += rows


def voicing(chord):
    """The chord's tones placed between G3 and F#4, rising, with the lowest an octave up."""
    root, intervals = CHORDS_OF[chord]
    tones = sorted(55 + (root + i - 55) % 12 for i in intervals)
    return tones + [tones[0] + 12]


BROKEN = (0, 2, 1, 2, 3, 2, 1, 2)


def broken_chords(pattern, bars, step, volume=None):
    """Pluck arpeggios: eighths (step 2) or sixteenths (step 1)."""
    for row in range(0, ROWS, step):
        tone = voicing(chord_at(bars, row))[BROKEN[(row // step) % len(BROKEN)]]
        cell = Cell(S_PLUCK, module_period(tone, 0))
        if volume is not None:
            cell.effect, cell.param = 0xC, volume_byte(volume)
        put(pattern, row, CHORDS, cell)


def arpeggio_param(chord):
    _, intervals = CHORDS_OF[chord]
    return (intervals[1] << 4) | intervals[2]


def pad_root(chord):
    root, _ = CHORDS_OF[chord]
    return 60 + (root - 60) % 12


def stabs(pattern, bars):
    """Short off-beat chords with the arpeggio effect."""
    for row in range(2, ROWS, 4):
        chord = chord_at(bars, row)
        put(pattern, row, CHORDS, Cell(S_PAD, module_period(pad_root(chord), 0), 0x0, arpeggio_param(chord)))
        put(pattern, row + 1, CHORDS, Cell(effect=0xC, param=0))


def held_chords(pattern, bars):
    """A chord on every half bar, held with the arpeggio running."""
    for row in range(ROWS):
        chord = chord_at(bars, row)
        if row % 8 == 0:
            put(pattern, row, CHORDS, Cell(S_SOFT_PAD, module_period(pad_root(chord), 0), 0x0, arpeggio_param(chord)))
        else:
            put(pattern, row, CHORDS, Cell(effect=0x0, param=arpeggio_param(chord)))


# ---- Drums on one channel: k kick, s snare, S loud snare, g ghost snare,
# h closed hat, x soft closed hat, o open hat, . nothing.

DRUM_HITS = {"k": (S_KICK, None), "s": (S_SNARE, None), "S": (S_SNARE, 54), "g": (S_SNARE, 16),
             "h": (S_HAT, None), "x": (S_HAT, 12), "o": (S_OPEN, None)}


def drums(pattern, bars):
    for bar, text in enumerate(bars):
        if len(text) != 16:
            raise ValueError(f"drum bar {text!r} is not 16 rows")
        for step, hit in enumerate(text):
            if hit != ".":
                sample, volume = DRUM_HITS[hit]
                cell = Cell(sample, period("F-3"))
                if volume is not None:
                    cell.effect, cell.param = 0xC, volume_byte(volume)
                put(pattern, bar * 16 + step, DRUMS, cell)


BEAT = "k.h.s.h.k.khs.h."
BEAT_FILL = "k.h.s.h.k.s.sSsS"
DRIVE = "k.h.s.hkk.h.s.ho"
BUSY = "kxhxs.hxk.hxs.hx"
SPARSE = "k...x...s...x..."
ROLL = "s.g.s.g.ssgsSsSS"

# ---- The patterns.

PROGRESSION_A = ["G", "Em", "C", "D"]
PROGRESSION_A_ANSWER = ["G", "Em", "Am.D", "G"]
PROGRESSION_B = ["C", "D", "Bm", "Em"]
PROGRESSION_B_ANSWER = ["C", "D", "Am", "D7"]
PROGRESSION_C = ["Em", "C", "G", "D"]
PROGRESSION_C_ANSWER = ["Em", "C", "Am", "B7"]
PROGRESSION_END = ["G", "Em", "Am", "D"]

# The bridge's kick plays once a bar: a softer bass keeps the low end from leaning
# to the bass's side there.
BRIDGE_BASS = 30

THEME = "G4:2 B4:2 D5:4 B4:2 D5:2 G5:4"

SECTIONS = {
    "Intro": dict(bars=PROGRESSION_A, lead=None, bass=["bounce"] * 4, chords="eighths",
                  drums=["k.x.h.x.k.x.h.x."] * 3 + [BEAT_FILL]),
    "A": dict(bars=PROGRESSION_A, bass=["bounce"] * 4, chords="eighths", drums=[BEAT] * 4,
              lead=f"{THEME} | F#5:2 E5:2 D5:2 E5:2 B4:8 | E4:2 G4:2 C5:4 G4:2 C5:2 E5:4 |"
                   " F#5:2 E5:2 D5:2 C5:2 A4:4 r:4"),
    "A'": dict(bars=PROGRESSION_A_ANSWER, bass=["bounce"] * 4, chords="eighths",
               drums=[BEAT] * 3 + [BEAT_FILL],
               lead=f"{THEME} | A5:2 G5:2 F#5:2 G5:2 E5:8 | C5:2 E5:2 A5:2 G5:2 F#5:2 A5:2 D5:4 |"
                    " B4:2 D5:2 G5:8 r:4"),
    "B": dict(bars=PROGRESSION_B, bass=["tresillo"] * 4, chords="stabs", drums=[DRIVE] * 4,
              lead="G5:3 E5:3 C5:2 D5:2 E5:2 G5:4 | F#5:3 D5:3 A4:2 B4:2 C5:2 D5:4 |"
                   " D5:3 B4:3 F#4:2 G4:2 A4:2 B4:4 | B4:3 G4:3 E4:2 F#4:2 G4:2 B4:4"),
    "B'": dict(bars=PROGRESSION_B_ANSWER, bass=["tresillo"] * 4, chords="stabs",
               drums=[DRIVE] * 3 + [BEAT_FILL],
               lead="G5:3 E5:3 C5:2 D5:2 E5:2 G5:4 | A5:3 F#5:3 D5:2 E5:2 F#5:2 A5:4 |"
                    " A5:4 G5:2 E5:2 C5:4 E5:4 | F#5:4 E5:2 D5:2 C5:2 A4:2 F#4:4"),
    "A2": dict(bars=PROGRESSION_A, bass=["walk"] * 4, chords="sixteenths", drums=[BUSY] * 4,
               lead_sample=S_BELL,
               lead="G4:2 B4:2 D5:4 B4:2 D5:2 G5:3 A5:1 | B5:2 A5:2 G5:2 E5:2 B4:6 D5:2 |"
                    " E5:2 G4:2 C5:4 G4:2 C5:2 E5:3 F#5:1 | G5:2 F#5:2 E5:2 C5:2 D5:4 r:4"),
    "A2'": dict(bars=PROGRESSION_A_ANSWER, bass=["walk"] * 4, chords="sixteenths",
                drums=[BUSY] * 3 + [BEAT_FILL], lead_sample=S_BELL,
                lead="G4:2 B4:2 D5:4 B4:2 D5:2 G5:3 A5:1 | B5:2 A5:2 G5:2 A5:2 E5:8 |"
                     " C5:2 E5:2 A5:2 G5:2 F#5:2 A5:2 D5:3 E5:1 | D5:2 B4:2 G4:8 r:4"),
    "C": dict(bars=PROGRESSION_C, bass=["long"] * 4, bass_volume=BRIDGE_BASS, chords="held",
              drums=[SPARSE] * 4,
              lead="G5:8 F#5:4 E5:4 | E5:8 D5:4 C5:4 | D5:8 B4:4 D5:4 | A4:12 r:4"),
    "C'": dict(bars=PROGRESSION_C_ANSWER, bass=["long"] * 4, bass_volume=BRIDGE_BASS, chords="held",
               drums=[SPARSE] * 3 + [ROLL],
               lead="G5:8 B5:4 G5:4 | E5:8 G5:4 E5:4 | C5:6 E5:2 A5:8 | F#5:8 D#5:4 B4:4"),
    "End": dict(bars=PROGRESSION_END, bass=["bounce"] * 3 + ["halt"], chords="eighths",
                drums=[BEAT] * 3 + ["k.h.s.h.sSs.sSSS"],
                lead=f"{THEME} | F#5:2 E5:2 D5:2 E5:2 B4:8 | C5:2 E5:2 A5:4 G5:2 E5:2 C5:4 |"
                     " D5:4 F#5:4 A5:4 r:4"),
}

FORM = ["Intro", "A", "A'", "B", "B'", "A2", "A2'", "C", "C'", "B", "B'", "A", "End"]

CHORD_STYLES = {
    "eighths": lambda p, bars: broken_chords(p, bars, 2),
    "sixteenths": lambda p, bars: broken_chords(p, bars, 1, volume=20),
    "stabs": stabs,
    "held": held_chords,
}


def build(name):
    section = SECTIONS[name]
    pattern = Pattern()
    if section["lead"]:
        lead(pattern, section["lead"], section.get("lead_sample", S_LEAD))
    bass(pattern, section["bars"], section["bass"], section.get("bass_volume"))
    CHORD_STYLES[section["chords"]](pattern, section["bars"])
    drums(pattern, section["drums"])
    return pattern


# The player pans channels 1 and 4 hard left and 2 and 3 hard right, so a part heard
# alone on one side tips the whole tune: the intro without the lead leaned 8 dB(A)
# left. The first row of the song sets each channel's panning (0 left, 255 right):
# the lead and the chords, the brightest parts, near the middle, the bass a little
# left and the drums right, so the kick and the bass still balance the low end and
# no 7.5 s of the tune leans more than about 2 dB(A) to one side. Debian 13's player
# keeps less of the drums' highs than Debian 12's, and the tune leans 1.6 dB(A) more to
# the right there: the drums sit at 184 so that it stays within 1.5 dB(A) on both.
PANNING = {BASS: 88, LEAD: 136, DRUMS: 184, CHORDS: 136}


def song():
    """The patterns and the order table. The first row sets each channel's panning,
    the second speed and tempo, as the player resets all three at each restart."""
    names = list(dict.fromkeys(FORM))
    patterns = [build(name) for name in names]
    for channel, pan in PANNING.items():
        set_effect(patterns[0], 0, channel, 0x8, pan)
    set_effect(patterns[0], 1, LEAD, 0xF, 6)
    set_effect(patterns[0], 1, DRUMS, 0xF, 125)
    return patterns, [names.index(name) for name in FORM]
