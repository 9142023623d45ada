#!/usr/bin/python3
"""Measures the committed pictures as the 16-bit screen shows them: how far apart the
balls look to every kind of eye and in grey, each ball against the walls and against
the floor cells under it, each ball's mark against the ball, how many of each
full-screen picture's colours stay distinct and how many dither specks it shows, the
highlighted menu entries, and the banners' letters."""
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
LEVEL_SOURCE = os.path.join(ROOT, "src", "play", "level_table.cpp")
LEVEL_RECORD = os.path.join(ROOT, "src", "play", "level_record.h")

BALLS = {5: "red", 6: "blue", 7: "green", 8: "purple"}
MAP_CHARACTERS = {5: "R", 6: "B", 7: "G", 8: "P"}
WALLS = range(0, 5)
BANNERS = ["TimeUpBanner", "LevelDoneBanner", "GameFinishedBanner"]
FULL_SCREEN = ["PlayBackground", "MenuBackground", "CreditsPicture", "TitlePicture"]

TARGETS = {"normal": 30, "protanopia": 12, "deuteranopia": 12, "tritanopia": 8}
WALL_TARGET = 12         # CIEDE2000 from each ball to the walls, for every kind of eye
LIGHTNESS_STEP = 8       # L* between any two balls, so they differ in grey
CONTRAST_TARGET = 3.0    # each ball's body or rim against a floor cell beside it ...
FLOOR_SHARE = 0.95       # ... for at least this share of those cells
PROTANOPIA_WALL_TARGET = 20
MARK_CONTRAST = 3.0      # a mark against its ball without the mark
MARK_PIXELS = 12
DISTINCT_TARGET = 0.90
SPECK_DISTANCE = 12      # CIE76 from each of the four neighbours, which agree within it
SPECK_LIMIT = 10
READABLE = 4.5
PINHOLE = 9
BANNER_OPAQUE = 0.80     # share of each banner's pixels that its plate covers
ICON_SHARE_SPREAD = 0.10  # the 48-pixel icon's opaque share against the 32-pixel one's
ICONS = os.path.join(ROOT, "packaging", "icons")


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


def floor_cells(board):
    """The mean colour of each 16x16 cell of the play background, in linear light."""
    lin = vision.linear(board).reshape(15, 16, 20, 16, 3)
    return lin.mean(axis=(1, 3)).reshape(-1, 3)


def level_maps():
    """The levels as {(x, y): map character}, read from the level table's source."""
    with open(LEVEL_SOURCE) as f:
        source = f.read()
    maps = []
    for level in source.split("makeLevel({")[1:]:
        rows = re.findall(r'\{\s*(\d+), "([^"]{20})"\}', level)
        maps.append({(x, int(y)): c for y, row in rows for x, c in enumerate(row)})
    with open(LEVEL_RECORD) as f:
        count = int(re.search(r"constexpr int LevelCount = (\d+);", f.read()).group(1))
    assert len(maps) == count, (len(maps), count)
    return maps


def cells_beside(maps, character):
    """Indices (row * 20 + column) of the empty floor cells next to a ball of the given
    map character at the start of some level, each cell once."""
    found = set()
    for cells in maps:
        for (x, y), c in cells.items():
            if c != character:
                continue
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= nx < 20 and 0 <= ny < 15 and cells.get((nx, ny), ".") in ".*":
                    found.add(ny * 20 + nx)
    return sorted(found)


def robot_cells(maps):
    """Indices of the floor cells the robot can reach in some level: everything that is
    not a wall, from its start (balls move or vanish, so they do not fence it in)."""
    found = set()
    for cells in maps:
        start = next(p for p, c in cells.items() if c == "*")
        todo, seen = [start], {start}
        while todo:
            x, y = todo.pop()
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if (0 <= nx < 20 and 0 <= ny < 15 and (nx, ny) not in seen
                        and cells.get((nx, ny), ".") not in "01234"):
                    seen.add((nx, ny))
                    todo.append((nx, ny))
        found |= {y * 20 + x for x, y in seen}
    return sorted(found)


def outline(opaque):
    """The outermost opaque pixels: those with a clear pixel (or the tile's edge) beside them."""
    inner = np.pad(opaque, 1)
    surrounded = inner[:-2, 1:-1] & inner[2:, 1:-1] & inner[1:-1, :-2] & inner[1:-1, 2:]
    return opaque & ~surrounded


def median_colour(lin):
    """The colour of median luminance among (N, 3) linear colours."""
    order = np.argsort(lin @ vision._XYZ[1], kind="stable")
    return lin[order[len(order) // 2]]


def stand_off(rgb, opaque, cells, eyes):
    """How a sprite stands off the given floor cells (linear means) for the given eyes:
    the share of the cells against which its body (its median pixel) has 3:1, and the
    share against which its outline (the median of its outermost pixels) has."""
    seen = lambda lin: np.clip(lin @ vision.SIMULATIONS[eyes].T, 0, 1)  # noqa: E731
    body = median_colour(seen(vision.linear(rgb[opaque])))
    rim = median_colour(seen(vision.linear(rgb[outline(opaque)])))
    floor = seen(np.asarray(cells))
    return tuple(float(np.mean([vision.contrast(part, c) >= CONTRAST_TARGET for c in floor])) for part in (body, rim))


def grey_distance(lin1, lin2):
    """CIEDE2000 between two colours turned grey (their L* alone)."""
    return vision.ciede2000((vision.lab(lin1)[0], 0.0, 0.0), (vision.lab(lin2)[0], 0.0, 0.0))


def specks(rgb):
    """Pixels that stand out alone: more than SPECK_DISTANCE (CIE76) from each of their
    four neighbours while those four agree within it."""
    lab = np.apply_along_axis(vision.lab, -1, vision.linear(rgb).reshape(-1, 3)).reshape(rgb.shape)
    centre = lab[1:-1, 1:-1]
    sides = [lab[:-2, 1:-1], lab[2:, 1:-1], lab[1:-1, :-2], lab[1:-1, 2:]]
    alone = np.all([np.linalg.norm(centre - side, axis=-1) > SPECK_DISTANCE for side in sides], axis=0)
    agree = np.all([np.linalg.norm(a - b, axis=-1) <= SPECK_DISTANCE
                    for a, b in itertools.combinations(sides, 2)], axis=0)
    return int(np.count_nonzero(alone & agree))


def marks(tiles, opaque):
    """Per marked ball: (its mark's pixels, their contrast against the same ball drawn
    without the mark, the clear pixels between the mark and the specular spot)."""
    import sprites  # the generator draws the ball without its mark
    out = {}
    for n in BALLS:
        mask = sprites.mark_mask(n)
        part = np.s_[:, 16 * n:16 * (n + 1)]
        plain_rgba = sprites.plain_ball(n)
        plain = screen.to_screen(raster_bytes(plain_rgba))
        marked = vision.mean_colour(tiles[part][mask])
        unmarked = vision.mean_colour(plain[mask])
        spot = highlight_mask(tiles[part], opaque[part] & ~mask)
        out[BALLS[n]] = (int(mask.sum()), vision.contrast(marked, unmarked), gap(mask, spot))
    return out


def raster_bytes(colour_alpha):
    colour, _ = colour_alpha
    return np.clip(np.round(colour * 255.0), 0, 255).astype(np.uint8)


def highlight_mask(rgb, where):
    """The specular spot: the pixels at least half-way in luminance from the ball's
    mean to its brightest pixel."""
    lum = vision.linear(rgb) @ np.array([0.2126729, 0.7151522, 0.0721750])
    mean, top = lum[where].mean(), lum[where].max()
    return where & (lum >= mean + 0.5 * (top - mean))


def gap(a, b):
    """The smallest number of pixels between two masks, counting diagonal steps as one
    (0 where they touch)."""
    pa, pb = np.argwhere(a), np.argwhere(b)
    if len(pa) == 0 or len(pb) == 0:
        return 99
    return int(np.abs(pa[:, None, :] - pb[None, :, :]).max(axis=2).min()) - 1


def ball_figures(tiles, opaque, board):
    """The balls against each other, the walls and the floor, from the tile sheet and the
    play background as the screen shows them."""
    balls = {n: tile_mean(tiles, opaque, n) for n in BALLS}
    wall = vision.mean_colour(np.concatenate([tiles[:, 16 * n:16 * (n + 1)][opaque[:, 16 * n:16 * (n + 1)]]
                                              for n in WALLS]))
    cells = floor_cells(board)
    maps = level_maps()
    beside = {n: cells_beside(maps, MAP_CHARACTERS[n]) for n in BALLS}
    closest, walls, floor = {}, {}, {}
    for eyes in vision.SIMULATIONS:
        pairs = [(vision.distance(balls[a], balls[b], eyes), BALLS[a], BALLS[b])
                 for a, b in itertools.combinations(BALLS, 2)]
        closest[eyes] = min(pairs)
        walls[eyes] = {BALLS[n]: vision.distance(balls[n], wall, eyes) for n in BALLS}
        floor[eyes] = {BALLS[n]: stand_off(tiles[:, 16 * n:16 * (n + 1)], opaque[:, 16 * n:16 * (n + 1)],
                                           cells[beside[n]], eyes) for n in BALLS}
    lightness = {BALLS[n]: float(vision.lab(balls[n])[0]) for n in BALLS}
    lightness["walls"] = float(vision.lab(wall)[0])
    grey = {f"{BALLS[a]}-{BALLS[b]}": grey_distance(balls[a], balls[b]) for a, b in ((6, 7), (5, 8))}
    return {"closest": closest, "walls": walls, "lightness": lightness, "floor": floor, "grey": grey,
            "beside": {BALLS[n]: len(beside[n]) for n in BALLS}}


FACING_NAMES = ["up", "left", "right", "down"]
EYE_CHROMA = 40  # C*: the eyes are the robot's only saturated pixels


def robot_figures(robots, opaque, board):
    """Per facing: the robot's stand-off against the floor cells it can reach (its
    worst kind of eye), and its eyes: the groups of saturated pixels and whether all of
    them lie in its front half."""
    cells = floor_cells(board)[robot_cells(level_maps())]
    out = {}
    for n, name in enumerate(FACING_NAMES):
        part = np.s_[:, 16 * n:16 * (n + 1)]
        rgb, mask = robots[part], opaque[part]
        worst = min((max(stand_off(rgb, mask, cells, eyes)), eyes) for eyes in vision.SIMULATIONS)
        lab = np.apply_along_axis(vision.lab, -1, vision.linear(rgb).reshape(-1, 3)).reshape(rgb.shape)
        saturated = mask & (np.hypot(lab[..., 1], lab[..., 2]) >= EYE_CHROMA)
        out[name] = (worst, groups(saturated), front_only(saturated, n))
    return out


def groups(mask):
    """The number of 8-connected groups of a mask's pixels."""
    left, count = mask.copy(), 0
    while left.any():
        part = np.zeros_like(left)
        part[tuple(np.argwhere(left)[0])] = True
        while True:
            grown = _grow(part, 1) & left
            if (grown == part).all():
                break
            part = grown
        left &= ~part
        count += 1
    return count


def front_only(mask, facing):
    """Whether every pixel of the mask lies in the front half of a 16x16 frame that faces
    up, left, right or down."""
    ys, xs = np.nonzero(mask)
    ahead = [8 - ys, 8 - xs, xs - 7, ys - 7][facing]
    return bool(len(ys)) and bool((ahead > 0).all())


def figures(load=on_screen):
    tiles, opaque = load("TileSheet")
    board = load("PlayBackground")[0]
    banners = {}
    for name in BANNERS:
        shown = load(name)[1]
        banners[name] = (int(shown.sum()), shown.mean())
    return {
        **ball_figures(tiles, opaque, board),
        "robot": robot_figures(*load("PlayerSheet"), board),
        "marks": marks(tiles, opaque),
        "distinct": {name: distinct_share(name) for name in FULL_SCREEN},
        "specks": {name: specks(load(name)[0]) for name in FULL_SCREEN},
        "highlight": highlight_contrast(),
        "holes": {name: enclosed_holes(name) for name in BANNERS},
        "banners": banners,
        "icons": icon_shares(),
    }


def icon_shares():
    """The share of opaque pixels of each committed icon, by its size."""
    from PIL import Image
    out = {}
    for folder in sorted(os.listdir(ICONS), key=lambda name: int(name.split("x")[0])):
        with Image.open(os.path.join(ICONS, folder, "kulibrix.png")) as icon:
            out[int(folder.split("x")[0])] = float((np.asarray(icon.convert("RGBA"))[..., 3] > 0).mean())
    return out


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
    for eyes, by_ball in f["walls"].items():
        value, ball = min((v, k) for k, v in by_ball.items())
        line(f"{eyes:13s} ball closest to the walls, {ball}: {value:5.1f} (at least {WALL_TARGET})",
             value >= WALL_TARGET)
    purple = f["walls"]["protanopia"]["purple"]
    line(f"protanopia    purple from the walls: {purple:5.1f} (at least {PROTANOPIA_WALL_TARGET})",
         purple >= PROTANOPIA_WALL_TARGET)
    grey = sorted(f["lightness"].items(), key=lambda item: item[1])
    balls_only = [v for k, v in grey if k != "walls"]
    line("in grey (L*): " + ", ".join(f"{k} {v:.1f}" for k, v in grey)
         + f"; balls at least {LIGHTNESS_STEP} apart", min(np.diff(balls_only)) >= LIGHTNESS_STEP)
    for pair, value in f["grey"].items():
        print(f"       in grey, {pair:11s} {value:5.1f}")
    print(f"Each ball's body (median pixel) and rim (median of its outermost pixels) at {CONTRAST_TARGET}:1 "
          "against the floor cells beside the balls of its colour in all the levels "
          f"({', '.join(f'{k} {v}' for k, v in f['beside'].items())} cells):")
    for eyes, by_ball in f["floor"].items():
        parts = [f"{ball} {100 * body:3.0f}/{100 * rim:3.0f} %" for ball, (body, rim) in by_ball.items()]
        line(f"{eyes:13s} body/rim: " + ", ".join(parts) + f" (the body at least {100 * FLOOR_SHARE:.0f} %)",
             all(shares[0] >= FLOOR_SHARE for shares in by_ball.values()))
    print(f"The robot against the floor cells it can reach, and its eyes (pixels of C* {EYE_CHROMA} or more):")
    for facing, ((share, eyes), eye_groups, in_front) in f["robot"].items():
        line(f"facing {facing:5s} body or rim at {CONTRAST_TARGET}:1 on {100 * share:5.1f} % (worst {eyes}); "
             f"{eye_groups} eye(s), {'all in front' if in_front else 'not all in front'} (two, in front)",
             share >= FLOOR_SHARE and eye_groups == 2 and in_front)
    print("Marks against the same ball without its mark:")
    for ball, (pixels, value, apart) in f["marks"].items():
        line(f"{ball:6s} {pixels:2d} pixels, {value:4.2f}:1, {apart} clear pixel(s) from the specular spot "
             f"(at least {MARK_PIXELS} pixels, {MARK_CONTRAST}:1, apart)",
             pixels >= MARK_PIXELS and value >= MARK_CONTRAST and apart >= 1)
    print("Full-screen pictures, palette colours still distinct on the screen, and dither specks:")
    for name, (shown, used) in f["distinct"].items():
        line(f"{name:15s} {shown:3d} of {used:3d} ({100.0 * shown / used:5.1f} %)", shown >= DISTINCT_TARGET * used)
    for name, count in f["specks"].items():
        line(f"{name:15s} {count:3d} specks (at most {SPECK_LIMIT})", count <= SPECK_LIMIT)
    print("Menu entries, letters against the glow around them:")
    for i, (lit, plain) in enumerate(f["highlight"]):
        line(f"entry {i}: highlighted {lit:4.1f}:1, plain {plain:4.1f}:1 (at least {READABLE}:1)",
             min(lit, plain) >= READABLE)
    print(f"Banners, see-through areas inside the letters (none smaller than {PINHOLE} pixels), opaque pixels:")
    for name, holes in f["holes"].items():
        line(f"{name:18s} sizes {holes}", all(size >= PINHOLE for size in holes))
    for name, (count, share) in f["banners"].items():
        line(f"{name:18s} {count:5d} opaque pixels, {100 * share:4.1f} % (at least {100 * BANNER_OPAQUE:.0f} %)",
             share >= BANNER_OPAQUE)
    print("Icons, the share of each one's box that it fills:")
    shares = f["icons"]
    for size, share in shares.items():
        text = f"{size:3d} px {100 * share:5.1f} %"
        if size == 48:
            line(text + f" (within {100 * ICON_SHARE_SPREAD:.0f} points of the 32 px icon's)",
                 abs(share - shares[32]) <= ICON_SHARE_SPREAD)
        else:
            print(f"        {text}")
    return ok


if __name__ == "__main__":
    sys.exit(0 if report() else 1)
