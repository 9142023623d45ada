#!/usr/bin/python3
"""Draws the twelve built-in pictures into src/assets/pictures/ and a contact sheet."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xpm  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "src", "assets", "pictures")


def rgba_fill(w, h, colour):
    a = np.zeros((h, w, 4), np.uint8)
    a[...] = (*colour, 255)
    return a


def disc(w, h, cx, cy, r, colour, into=None):
    a = np.zeros((h, w, 4), np.uint8) if into is None else into
    yy, xx = np.mgrid[0:h, 0:w]
    m = (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r
    a[m] = (*colour, 255)
    return a


def first_pass():
    pics = {}
    bg = rgba_fill(320, 240, (10, 20, 60))
    pics["PlayBackground"] = (xpm.from_rgba(bg), 2)
    pics["TitlePicture"] = (xpm.from_rgba(rgba_fill(320, 240, (200, 200, 200))), 2)
    pics["MenuBackground"] = (xpm.from_rgba(bg), 2)
    hl = rgba_fill(195, 121, (10, 20, 60))
    pics["MenuHighlightSheet"] = (xpm.from_rgba(hl), 2)
    pics["CreditsPicture"] = (xpm.from_rgba(bg), 2)
    tiles = np.zeros((16, 224, 4), np.uint8)
    for n in range(5):
        tiles[:, 16 * n:16 * n + 16] = (40, 80, 200, 255)
    for n, c in zip(range(5, 11), [(220, 30, 30), (30, 60, 220), (30, 180, 40), (150, 40, 180), (150, 150, 150), (230, 230, 230)]):
        disc(16, 16, 8, 8, 7 if n < 10 else 4.5, c, tiles[:, 16 * n:16 * n + 16])
    pics["TileSheet"] = (xpm.from_rgba(tiles), 2)
    player = np.zeros((16, 64, 4), np.uint8)
    for n in range(4):
        disc(16, 16, 8, 8, 6, (200, 200, 210), player[:, 16 * n:16 * n + 16])
    pics["PlayerSheet"] = (xpm.from_rgba(player), 2)
    pics["ClockIcon"] = (xpm.from_rgba(disc(29, 29, 14.5, 14.5, 14, (200, 30, 30))), 2)
    digits = np.zeros((24, 160, 4), np.uint8)
    for d in range(10):
        digits[2:14, 16 * d + 2 + d:16 * d + 4 + d] = (200, 220, 255, 255)
    pics["DigitSheet"] = (xpm.from_rgba(digits, 64), 1)
    banner = np.zeros((50, 120, 4), np.uint8)
    banner[20:30, 10:110] = (200, 120, 40, 255)
    pics["TimeUpBanner"] = (xpm.from_rgba(banner), 2)
    banner = np.zeros((70, 140, 4), np.uint8)
    banner[30:40, 10:130] = (200, 120, 40, 255)
    pics["LevelDoneBanner"] = (xpm.from_rgba(banner), 2)
    banner = np.zeros((70, 140, 4), np.uint8)
    banner[1:, 2:138] = (10, 20, 60, 255)
    pics["GameFinishedBanner"] = (xpm.from_rgba(banner), 2)
    return pics


def snake(name):
    return "".join("_" + c.lower() if c.isupper() else c for c in name).lstrip("_")


def write_sources(pics):
    os.makedirs(OUT, exist_ok=True)
    for name, (picture, cpp) in pics.items():
        path = os.path.join(OUT, snake(name) + ".cpp")
        with open(path, "w", newline="\n") as f:
            f.write(xpm.cpp_source(name, picture, cpp))


def main():
    write_sources(first_pass())


if __name__ == "__main__":
    main()
