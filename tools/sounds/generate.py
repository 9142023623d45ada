#!/usr/bin/python3
"""Synthesises the game's four sound effects and its tune into data/.

Run from anywhere: /usr/bin/python3 tools/sounds/generate.py (or `make sounds`).
The output is the same, byte for byte, on every run.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import instruments  # noqa: E402
import tune  # noqa: E402
from modfile import write_module  # noqa: E402
from wavfile import finish, write_wav  # noqa: E402

DATA = os.path.join(HERE, "..", "..", "data")

# Any two effects can sound at once (the time-up and the completion on one frame, a
# pop during the time-up), over the tune: their peaks together with the tune's stay
# below -1 dBFS. The time-up buzzer, the most important warning, is no quieter
# than the ball pop; the menu blip is short but stands clearly over the tune.
EFFECTS = [
    ("ball.wav", effects.ball, 0.235),
    ("complete.wav", effects.complete, 0.235),
    ("timesup.wav", effects.timesup, 0.235),
    ("menusel.wav", effects.menusel, 0.245),
]

TITLE = "kulibrix puzzle tune"


def main():
    os.makedirs(DATA, exist_ok=True)
    for name, make, peak in EFFECTS:
        write_wav(os.path.join(DATA, name), finish(make(), peak))
    patterns, order = tune.song()
    write_module(os.path.join(DATA, "game.mod"), TITLE, instruments.instruments(), patterns, order)
    for name in [n for n, _, _ in EFFECTS] + ["game.mod"]:
        print(f"wrote data/{name}: {os.path.getsize(os.path.join(DATA, name))} bytes")


if __name__ == "__main__":
    main()
