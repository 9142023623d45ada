#!/usr/bin/python3
"""Measures the committed pictures as the 16-bit screen shows them: how far apart the
balls look to every kind of eye, the blue ball against the walls, each ball's contrast
against the board, and how many of each full-screen picture's colours stay distinct."""
import itertools
import os
import re
import sys

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
import vision  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PICTURES = os.path.join(ROOT, "src", "assets", "pictures")

BALLS = {5: "red", 6: "blue", 7: "green", 8: "purple"}
WALLS = range(0, 5)
BANNERS = ["TimeUpBanner", "LevelDoneBanner", "GameFinishedBanner"]
FULL_SCREEN = ["PlayBackground", "MenuBackground", "CreditsPicture", "TitlePicture"]

TARGETS = {"normal": 30, "protanopia": 12, "deuteranopia": 12, "tritanopia": 8}
WALL_TARGET = 15
CONTRAST_TARGET = 3.0
DISTINCT_TARGET = 0.90
READABLE = 4.5
PINHOLE = 9


def snake(name):
    return "".join("_" + c.lower() if c.isupper() else c for c in name).lstrip("_")


def read_picture(name):
    """A committed picture decoded: (palette indices, palette of 0..255 colours), the
    transparent colour at index 0."""
    with open(os.path.join(PICTURES, snake(name) + ".cpp")) as f:
        lines = [s.encode().decode("unicode_escape") for s in re.findall(r'^\s*"(.*)",?$', f.read(), re.M)]
    width, height, colours, cpp = map(int, lines[0].split())
    keys, palette = {}, []
    for k, line in enumerate(lines[1:1 + colours]):
        keys[line[:cpp]] = k
        value = line[cpp:].split("c ", 1)[1]
        palette.append((255, 255, 255) if value == "None" else tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)))
    rows = lines[1 + colours:1 + colours + height]
    indices = np.array([[keys[row[x * cpp:(x + 1) * cpp]] for x in range(width)] for row in rows])
    return indices, np.array(palette)


def on_screen(name):
    """The picture as the screen shows it: (RGB image, opaque mask)."""
    indices, palette = read_picture(name)
    return screen.to_screen(palette)[indices], indices != 0


def tile_mean(tiles, opaque, n):
    part = np.s_[:, 16 * n:16 * (n + 1)]
    return vision.mean_colour(tiles[part][opaque[part]])


def distinct_share(name):
    indices, palette = read_picture(name)
    used = np.unique(indices[indices != 0])
    shown = {tuple(c) for c in screen.to_screen(palette[used])}
    return len(shown), len(used)


def _grow(mask, steps):
    for _ in range(steps):
        grown = mask.copy()
        grown[1:] |= mask[:-1]
        grown[:-1] |= mask[1:]
        grown[:, 1:] |= grown[:, :-1].copy()
        grown[:, :-1] |= grown[:, 1:].copy()
        mask = grown
    return mask


def highlight_contrast():
    """Per menu entry: the contrast of its highlighted letters against the glow two and
    three pixels away from them (the next pixel is the letters' own soft edge), as
    (highlighted, plain)."""
    back = on_screen("MenuBackground")[0][90:211, 65:260]
    sheet = on_screen("MenuHighlightSheet")[0]
    out = []
    for i in range(4):
        rows = np.s_[30 * i:30 * i + 30]
        letters = (sheet[rows] != back[rows]).any(axis=2)
        ring = _grow(letters, 3) & ~_grow(letters, 1)
        glow = vision.mean_colour(back[rows][ring])
        out.append((vision.contrast(vision.mean_colour(sheet[rows][letters]), glow),
                    vision.contrast(vision.mean_colour(back[rows][letters]), glow)))
    return out


def enclosed_holes(name):
    """Sizes of the see-through areas that the picture's border cannot reach, smallest
    first: the counters of letters, and any pinholes."""
    clear = read_picture(name)[0] == 0
    outside = np.zeros_like(clear)
    outside[0], outside[-1], outside[:, 0], outside[:, -1] = clear[0], clear[-1], clear[:, 0], clear[:, -1]
    while True:
        grown = _grow_cross(outside) & clear
        if (grown == outside).all():
            break
        outside = grown
    holes, sizes = clear & ~outside, []
    while holes.any():
        part = np.zeros_like(holes)
        part[tuple(np.argwhere(holes)[0])] = True
        while True:
            grown = _grow_cross(part) & holes
            if (grown == part).all():
                break
            part = grown
        sizes.append(int(part.sum()))
        holes &= ~part
    return sorted(sizes)


def _grow_cross(mask):
    grown = mask.copy()
    grown[1:] |= mask[:-1]
    grown[:-1] |= mask[1:]
    grown[:, 1:] |= mask[:, :-1]
    grown[:, :-1] |= mask[:, 1:]
    return grown


def figures():
    tiles, opaque = on_screen("TileSheet")
    balls = {n: tile_mean(tiles, opaque, n) for n in BALLS}
    wall = vision.mean_colour(np.concatenate([tiles[:, 16 * n:16 * (n + 1)][opaque[:, 16 * n:16 * (n + 1)]]
                                              for n in WALLS]))
    board = vision.mean_colour(on_screen("PlayBackground")[0])
    closest = {}
    for eyes in vision.SIMULATIONS:
        pairs = [(vision.distance(balls[a], balls[b], eyes), BALLS[a], BALLS[b])
                 for a, b in itertools.combinations(BALLS, 2)]
        closest[eyes] = min(pairs)
    return {
        "closest": closest,
        "wall": vision.distance(balls[6], wall),
        "contrast": min((vision.contrast(balls[n], board), BALLS[n]) for n in BALLS),
        "distinct": {name: distinct_share(name) for name in FULL_SCREEN},
        "highlight": highlight_contrast(),
        "holes": {name: enclosed_holes(name) for name in BANNERS},
    }


def report():
    f = figures()
    ok = True

    def line(text, passed):
        nonlocal ok
        ok = ok and passed
        print(f"  {'ok  ' if passed else 'LOW '} {text}")

    print("Balls as the 16-bit screen shows them (CIEDE2000 of the mean colours):")
    for eyes, (value, a, b) in f["closest"].items():
        line(f"{eyes:13s} closest pair {a}-{b}: {value:5.1f} (at least {TARGETS[eyes]})", value >= TARGETS[eyes])
    line(f"blue ball against the walls: {f['wall']:5.1f} (at least {WALL_TARGET})", f["wall"] >= WALL_TARGET)
    value, ball = f["contrast"]
    line(f"lowest contrast against the board: {ball} {value:.2f}:1 (at least {CONTRAST_TARGET}:1)",
         value >= CONTRAST_TARGET)
    print("Full-screen pictures, palette colours still distinct on the screen:")
    for name, (shown, used) in f["distinct"].items():
        line(f"{name:15s} {shown:3d} of {used:3d} ({100.0 * shown / used:5.1f} %)", shown >= DISTINCT_TARGET * used)
    print("Menu entries, letters against the glow around them:")
    for i, (lit, plain) in enumerate(f["highlight"]):
        line(f"entry {i}: highlighted {lit:4.1f}:1, plain {plain:4.1f}:1 (at least {READABLE}:1)",
             min(lit, plain) >= READABLE)
    print(f"Banners, see-through areas inside the letters (none smaller than {PINHOLE} pixels):")
    for name, holes in f["holes"].items():
        line(f"{name:18s} sizes {holes}", all(size >= PINHOLE for size in holes))
    return ok


if __name__ == "__main__":
    sys.exit(0 if report() else 1)
