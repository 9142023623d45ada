"""Writer for four-channel ProTracker modules ("M.K." layout).

Layout: 20-byte title, 31 sample records of 30 bytes, song length, restart
byte, 128-byte order table, the tag "M.K.", the patterns (64 rows of 4
channels, 4 bytes a cell), then each sample's signed 8-bit data.
"""

import struct
from dataclasses import dataclass, field

ROWS = 64
CHANNELS = 4
SAMPLE_SLOTS = 31
FORBIDDEN_TITLE_STARTS = (b"RIFF", b"ID3", b"OggS", b"fLaC", b"MThd")

# Amiga periods at finetune 0 for octaves 1..3, C to B.
PERIODS = (
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
)
NOTE_NAMES = ("C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-")


def period(note):
    """Period of a note name such as 'C-2' or 'F#3' (octaves 1 to 3)."""
    octave = int(note[2])
    index = NOTE_NAMES.index(note[:2]) + 12 * (octave - 1)
    if not 0 <= index < len(PERIODS):
        raise ValueError(f"note out of the module range: {note}")
    return PERIODS[index]


@dataclass
class Sample:
    name: str
    data: bytes               # signed 8-bit, even length
    volume: int = 64          # 0..64
    finetune: int = 0         # -8..7
    loop_start: int = 0       # bytes, even
    loop_length: int = 0      # bytes, even; 0 for no loop

    def record(self):
        if len(self.data) % 2 or len(self.data) > 2 * 0xFFFF:
            raise ValueError(f"{self.name}: sample length must be even and fit 16 bits of words")
        if self.loop_length:
            if self.loop_start % 2 or self.loop_length % 2 or self.loop_start + self.loop_length > len(self.data):
                raise ValueError(f"{self.name}: loop outside the sample")
            repeat, replen = self.loop_start // 2, self.loop_length // 2
        else:
            repeat, replen = 0, 1   # one word: the convention for "no loop"
        name = self.name.encode("ascii")[:22].ljust(22, b"\0")
        return name + struct.pack(">HBBHH", len(self.data) // 2, self.finetune & 0x0F,
                                  self.volume, repeat, replen)


@dataclass
class Cell:
    sample: int = 0           # 1..31, 0 for none
    period: int = 0           # Amiga period, 0 for none
    effect: int = 0           # 0..15
    param: int = 0            # 0..255

    def pack(self):
        return bytes((
            (self.sample & 0xF0) | ((self.period >> 8) & 0x0F),
            self.period & 0xFF,
            ((self.sample & 0x0F) << 4) | (self.effect & 0x0F),
            self.param & 0xFF,
        ))


@dataclass
class Pattern:
    rows: list = field(default_factory=lambda: [[Cell() for _ in range(CHANNELS)] for _ in range(ROWS)])

    def pack(self):
        return b"".join(cell.pack() for row in self.rows for cell in row)


def write_module(path, title, samples, patterns, order):
    """Writes the module; returns its bytes."""
    title_bytes = title.encode("ascii")
    if len(title_bytes) > 20 or title_bytes.startswith(FORBIDDEN_TITLE_STARTS):
        raise ValueError("title must be at most 20 bytes and not look like another format")
    if len(samples) > SAMPLE_SLOTS or not 1 <= len(order) <= 128:
        raise ValueError("too many samples or a bad song length")
    if max(order) >= len(patterns) or set(order) != set(range(len(patterns))):
        raise ValueError("the order table must use every pattern and only those")

    records = [s.record() for s in samples]
    records += [Sample("", b"").record()] * (SAMPLE_SLOTS - len(samples))
    # Restart byte 127: the customary value; the player restarts from the first order anyway.
    header = (title_bytes.ljust(20, b"\0") + b"".join(records)
              + bytes((len(order), 127)) + bytes(order).ljust(128, b"\0") + b"M.K.")
    assert len(header) == 1084
    body = b"".join(p.pack() for p in patterns) + b"".join(s.data for s in samples)
    module = header + body
    with open(path, "wb") as out:
        out.write(module)
    return module
