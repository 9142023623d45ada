"""The small pictures of the board: tiles, robot frames, clock and countdown digits.

Each is drawn supersampled, then reduced to 1x with hard transparency: a pixel is
opaque when at least half of it is covered, and its colour is the colour of the
covered part only, so no fringe of a foreign background remains."""
import numpy as np

import raster
import text

SS = 8  # samples per pixel side
TILE = 16


def _finish(colour, coverage):
    """Supersampled colour and coverage to pixels: colour premultiplied back, and coverage."""
    c = raster.downsample(colour * coverage[..., None], SS)
    a = raster.downsample(coverage, SS)
    safe = np.maximum(a, 1e-6)[..., None]
    return c / safe, a


def _smooth_inside(distance):
    """Coverage from a signed distance (negative inside), about one sample wide."""
    return np.clip(0.5 - distance * SS, 0, 1)


# ---- Walls ------------------------------------------------------------------------

WALL_FACE = raster.rgb("#14328C")
WALL_FACE_FAR = raster.rgb("#0E246C")
WALL_LIGHT = raster.rgb("#88A8EC")
WALL_DARK = raster.rgb("#081A5C")
BEVEL = 4.5  # how much of a corner is cut off, in pixels along each edge
RIM = 2.0    # width of the raised rim

# Outward normals of the block's sides, and of the cut for each corner.
SIDES = {"left": (-1, 0), "top": (0, -1), "right": (1, 0), "bottom": (0, 1)}
CUTS = {"tl": (-1, -1), "tr": (1, -1), "br": (1, 1), "bl": (-1, 1)}


def wall_tile(cut):
    """A bevelled blue block; `cut` names the corner taken off: None, 'tl', 'tr', 'br', 'bl'.

    Each side has a raised rim shaded by how much it faces the light from the top left."""
    x, y = raster.sample_grid(TILE, TILE, SS)
    distances = {"left": x, "top": y, "right": TILE - x, "bottom": TILE - y}
    normals = dict(SIDES)
    coverage = np.ones_like(x)
    if cut:
        nx, ny = CUTS[cut]
        # Distance into the block from the cut line, which lies BEVEL pixels along each edge.
        corner_x = 0.0 if nx < 0 else TILE
        corner_y = 0.0 if ny < 0 else TILE
        along = np.abs(x - corner_x) + np.abs(y - corner_y)
        distances["cut"] = (along - BEVEL) / np.sqrt(2)
        normals["cut"] = (nx / np.sqrt(2), ny / np.sqrt(2))
        coverage = _smooth_inside(-distances["cut"])
    names = list(distances)
    stack = np.stack([distances[n] for n in names])
    nearest = np.argmin(stack, axis=0)
    distance = np.min(stack, axis=0)
    light = np.array([-1.0, -1.0]) / np.sqrt(2)
    facing = np.zeros_like(x)
    for k, name in enumerate(names):
        nx, ny = normals[name]
        facing = np.where(nearest == k, nx * light[0] + ny * light[1], facing)
    t = np.clip((x + y) / (2 * TILE), 0, 1)[..., None]
    colour = WALL_FACE + (WALL_FACE_FAR - WALL_FACE) * t
    on_rim = (distance < RIM)[..., None]
    strength = np.where(distance < 1.0, 0.85, 0.5)[..., None]
    lit = raster.over(colour, WALL_LIGHT, strength[..., 0] * np.clip(facing, 0, 1))
    shaded = raster.over(lit, WALL_DARK, strength[..., 0] * np.clip(-facing, 0, 1))
    colour = np.where(on_rim, shaded, colour)
    # A faint sheen across the face.
    sheen = np.clip(1 - np.hypot(x - 5.5, y - 5.5) / 7.0, 0, 1) * (distance >= RIM)
    colour = colour + (WALL_LIGHT - colour) * (sheen[..., None] ** 2) * 0.25
    return _finish(colour, coverage)


# ---- Balls ------------------------------------------------------------------------

# The outline of a ball 14 pixels across, as a pixel artist draws it: the steps along
# its edge run 2, 1, 1 pixels in each eighth, so it reads round instead of octagonal.
DISC_ROWS = [4, 8, 10, 12, 12, 14, 14, 14, 14, 12, 12, 10, 8, 4]
# The shrunk ball of the second vanishing frame, about 9x10 pixels.
SHRUNK_ROWS = [3, 7, 9, 9, 9, 9, 9, 9, 7, 3]

# Every ball is drawn by one rule, from one map of tones: 5 the specular spot, 4 its
# light, 3 the ball's own colour, 2 and 1 its shade, 0 the deepest shade. The light
# comes from the upper left and a little from the front, so the colour covers most of
# the ball, the spot is a short arc high on the upper left (clear of every mark by a
# pixel) and the shade a crescent on the lower right; the outermost pixels are a tone
# or two darker than the pixels inside them, all round, so all four balls share one
# edge. Each ball has its own ramp of six colours for the tones.
TONE_MAP = [".....2222.....",
            "...23333332...",
            "..2554433332..",
            ".254333333331.",
            ".343333333331.",
            "24333333333321",
            "23333333333321",
            "23333333333221",
            "23333333333220",
            ".233333333221.",
            ".123333332210.",
            "..1223322110..",
            "...11222110...",
            ".....0000....."]
# The ramps. Each ball's base (tone 3) covers most of it, light enough that the body
# has 3:1 against the dark floor for every eye (red is a bright scarlet, since to a
# protanope red darkens), and the four differ in lightness as well as in hue (red
# darkest, then purple, blue, green lightest), so eyes that confuse red with green or
# blue with purple, and a grey screen, still tell them apart. Shadows lean cool and
# lights warm, as in one scene.
BALL_RAMPS = {
    5: ["#440614", "#7C0C1A", "#BC1E26", "#F84C34", "#FF8C64", "#FFE2C8"],   # red
    6: ["#1A5480", "#3486B8", "#56B4E4", "#7CDAFF", "#B4EEFF", "#F4FEFF"],   # blue
    7: ["#4A8C2C", "#74BA3C", "#A2DE56", "#D4FA84", "#EAFEB8", "#FCFFF0"],   # green
    8: ["#3E0C76", "#7026B6", "#A654EE", "#D07AFF", "#E8B0FF", "#FCF0FF"],   # purple
    9: ["#2E3036", "#4A4C54", "#6C6F78", "#8E919A", "#B4B6BE", "#EEF0F4"],   # grey, marked
    10: ["#6A6C74", "#8E9098", "#B0B2BA", "#D0D2DA", "#E6E8EE", "#FAFBFD"],  # pale, shrunk
}

# Each ball's mark: a dark shape one pixel wide, centred on the ball, that stands 3:1
# off the ball's body: red a ring, blue two bars, green a plus, purple a cross, so the
# balls differ in shape as well as in colour. The specular spot stays clear of it.
BALL_MARKS = {
    5: ("#3A0410", [".####.",
                    "#....#",
                    "#....#",
                    "#....#",
                    "#....#",
                    ".####."]),
    6: ("#0C2446", ["######",
                    "......",
                    "......",
                    "######"]),
    7: ("#1E4208", ["...#...",
                    "...#...",
                    "...#...",
                    "#######",
                    "...#...",
                    "...#...",
                    "...#..."]),
    8: ("#1C0438", ["#.....#",
                    ".#...#.",
                    "..#.#..",
                    "...#...",
                    "..#.#..",
                    ".#...#.",
                    "#.....#"]),
}


def mark_mask(n):
    """The pixels of ball n's mark in its 16x16 tile, centred on the ball (all clear for
    a ball without one). An odd-sized mark sits half a pixel below and right of the
    centre, away from the specular spot."""
    mask = np.zeros((TILE, TILE), bool)
    if n in BALL_MARKS:
        rows = BALL_MARKS[n][1]
        top, left = (TILE - len(rows) + 1) // 2, (TILE - len(rows[0]) + 1) // 2
        for dy, row in enumerate(rows):
            for dx, cell in enumerate(row):
                mask[top + dy, left + dx] = cell == "#"
    return mask


def disc_mask(rows=DISC_ROWS):
    """The opaque pixels of a ball tile: centred rows of the given widths."""
    mask = np.zeros((TILE, TILE), bool)
    top = (TILE - len(rows)) // 2
    for k, width in enumerate(rows):
        mask[top + k, (TILE - width) // 2:(TILE + width) // 2] = True
    return mask


def ball_tones(rows=DISC_ROWS):
    """Tone 0 to 5 of every pixel of a ball (-1 where it is clear). The shrunk ball of
    the last vanishing frame takes the map's tones scaled to its own rows."""
    disc = disc_mask(rows)
    tones = np.full((TILE, TILE), -1)
    ys, xs = np.nonzero(disc)
    size = len(TONE_MAP)
    y0, x0, h, w = ys.min(), xs.min(), ys.max() + 1 - ys.min(), xs.max() + 1 - xs.min()
    for y, x in zip(ys, xs):
        cell = TONE_MAP[min(size - 1, (y - y0) * size // h)][min(size - 1, (x - x0) * size // w)]
        tones[y, x] = 3 if cell == "." else int(cell)
    return tones


def plain_ball(n):
    """Ball n drawn without its mark, as (colour, coverage) at 1x."""
    rows = SHRUNK_ROWS if n == 10 else DISC_ROWS
    tones = ball_tones(rows)
    ramp = np.array([raster.rgb(c) for c in BALL_RAMPS[n]])
    return ramp[np.maximum(tones, 0)], (tones >= 0).astype(np.float64)


def ball(n):
    """Ball n with its mark painted over it pixel by pixel, as (colour, coverage)."""
    colour, coverage = plain_ball(n)
    if n in BALL_MARKS:
        colour = np.where(mark_mask(n)[..., None], raster.rgb(BALL_MARKS[n][0]), colour)
    return colour, coverage


def tile_sheet():
    colour = np.zeros((TILE, TILE * 14, 3))
    alpha = np.zeros((TILE, TILE * 14))
    for n, cut in enumerate(["tl", None, "tr", "br", "bl"]):
        c, a = wall_tile(cut)
        colour[:, n * TILE:(n + 1) * TILE], alpha[:, n * TILE:(n + 1) * TILE] = c, a
    for n in BALL_RAMPS:
        colour[:, n * TILE:(n + 1) * TILE], alpha[:, n * TILE:(n + 1) * TILE] = ball(n)
    return raster.rgba_bytes(colour, alpha)


# ---- Robot ------------------------------------------------------------------------

FACINGS = [(0, -1), (-1, 0), (1, 0), (0, 1)]  # Direction order: up, left, right, down


def _rounded_box(u, v, half_u, v0, v1, radius):
    """Signed distance to a box with round corners, across |u| <= half_u and v0 <= v <= v1."""
    cv = (v0 + v1) / 2.0
    qu = np.abs(u) - (half_u - radius)
    qv = np.abs(v - cv) - ((v1 - v0) / 2.0 - radius)
    return np.hypot(np.maximum(qu, 0), np.maximum(qv, 0)) + np.minimum(np.maximum(qu, qv), 0) - radius


def _robot(forward, scale=1):
    """The robot seen from above: a pale metal oval frame holding a large dark bay at
    the back and a smaller dark cab in front, with two eyes looking out of the cab and
    gripper arms. `forward` is the heading on screen; `scale` draws it that many times
    the tile's size, for the large desktop icons."""
    fx, fy = forward
    x, y = raster.sample_grid(TILE, TILE, SS * scale)
    dx, dy = x - 8.0, y - 8.0
    v = dx * fx + dy * fy             # along the heading, positive ahead
    u = dx * -fy + dy * fx            # across the heading
    ru, rv = 6.5, 7.5
    # Narrower towards the front, like an egg, so the heading shows in the outline.
    taper = 1.0 - 0.3 * np.clip(v / rv, 0, 1) ** 1.5
    body = np.hypot(u / (ru * taper), v / rv)
    coverage = _smooth_inside((body - 1.0) * ru)
    # Brushed metal lit from the top left of the screen, a little darker towards the
    # rim but never dark: the frame must stand off the dark floor on every side.
    shade = np.clip(0.7 - 0.06 * dx - 0.06 * dy, 0, 1)
    metal = raster.rgb("#9AA4B6") + (raster.rgb("#F6F8FC") - raster.rgb("#9AA4B6")) * shade[..., None]
    colour = raster.over(metal, raster.rgb("#7C8698"), np.clip((body - 0.84) / 0.16, 0, 1) ** 1.5 * 0.6)
    # The two dark sections, each with a thin dark edge and a faint blue sheen.
    bay = _rounded_box(u, v, 3.6, -5.4, -0.2, 2.0)
    cab = _rounded_box(u, v, 3.9, 1.6, 5.0, 1.2)
    sheen = np.clip(0.55 - 0.09 * dx - 0.09 * dy, 0, 1)[..., None]
    glass = raster.rgb("#1A2232") + (raster.rgb("#4A5A78") - raster.rgb("#1A2232")) * sheen
    for section in (bay, cab):
        colour = np.where((section < 0.5)[..., None], raster.rgb("#2E3440"), colour)
        colour = np.where((section < 0)[..., None], glass, colour)
    # What makes it a robot and not a car: two glowing eyes look out of the cab, the
    # way it is heading, each on a pixel of its own with dark glass between them, so
    # they stay two at 1x; two gripper arms reach forward at its sides to push with.
    # Nothing at its back glows, so nothing there reads as an eye.
    for side in (-1, 1):
        eye = np.hypot(u - side * 2.5, v - 3.5)
        colour = np.where((eye < 1.0)[..., None], raster.rgb("#40E4FF"), colour)
        arm = _rounded_box(u - side * 5.5, v, 1.1, -0.5, 5.6, 1.0)
        arm_metal = raster.rgb("#DCE2EA") + (raster.rgb("#8A94A6") - raster.rgb("#DCE2EA")) * np.clip(
            0.5 + 0.08 * (dx + dy), 0, 1)[..., None]
        colour = np.where((arm < 0)[..., None], np.where((arm < -0.45)[..., None], arm_metal, raster.rgb("#5A6272")),
                          colour)
        coverage = np.maximum(coverage, _smooth_inside(arm))
    return _finish(colour, coverage)


def robot_at(facing, scale):
    """The robot facing the given Direction, drawn at `scale` times the tile's size, as
    (colour, coverage)."""
    return _robot(FACINGS[facing], scale)


def player_sheet():
    colour = np.zeros((TILE, TILE * 4, 3))
    alpha = np.zeros((TILE, TILE * 4))
    for n, forward in enumerate(FACINGS):
        c, a = _robot(forward)
        colour[:, n * TILE:(n + 1) * TILE], alpha[:, n * TILE:(n + 1) * TILE] = c, a
    return raster.rgba_bytes(colour, alpha)


# ---- Clock ------------------------------------------------------------------------

def clock_icon():
    size = 29
    x, y = raster.sample_grid(size, size, SS)
    cx, cy = 14.5, 14.5
    # Seen a little from below: the disc is squashed and the rim shows its thickness
    # at the bottom.
    rx, ry = 14.0, 13.2
    outer = np.hypot((x - cx) / rx, (y - cy) / ry)
    coverage = _smooth_inside((outer - 1.0) * ry)
    face_cx, face_cy = cx, cy - 0.9
    frx, fry = 11.0, 9.9
    face = np.hypot((x - face_cx) / frx, (y - face_cy) / fry)
    # Metal rim: bright top left, darker bottom right, with a thin dark groove.
    t = np.clip(0.5 + ((x - cx) * 0.6 + (y - cy) * 0.8) / 28.0, 0, 1)
    metal = raster.rgb("#F2F4F8") + (raster.rgb("#6A7080") - raster.rgb("#F2F4F8")) * t[..., None]
    colour = metal
    groove = (face > 1.0) & (face < 1.12)
    colour = np.where(groove[..., None], raster.rgb("#3A3E48"), colour)
    # Red face, lighter in the middle.
    glow = np.clip(1 - face, 0, 1)
    red = raster.rgb("#8E0A10") + (raster.rgb("#F0383A") - raster.rgb("#8E0A10")) * (glow[..., None] ** 0.6)
    colour = np.where((face <= 1.0)[..., None], red, colour)
    # Hour marks and hands.
    angle = np.arctan2((y - face_cy) / fry, (x - face_cx) / frx)
    hour = np.abs(((angle / (2 * np.pi) * 12) + 0.5) % 1 - 0.5) < 0.09
    marks = hour & (face > 0.74) & (face < 0.92)
    colour = np.where(marks[..., None], raster.rgb("#FFE8E0"), colour)

    def hand(theta, length, width):
        ux, uy = np.cos(theta), np.sin(theta)
        px, py = (x - face_cx) / frx, (y - face_cy) / fry
        along = px * ux + py * uy
        across = np.abs(-px * uy + py * ux)
        return (along > -0.08) & (along < length) & (across < width)

    hands = hand(np.radians(-90), 0.78, 0.07) | hand(np.radians(-20), 0.55, 0.09)
    colour = np.where(hands[..., None], raster.rgb("#FFF6F0"), colour)
    pin = np.hypot(x - face_cx, y - face_cy) < 1.4
    colour = np.where(pin[..., None], raster.rgb("#40101A"), colour)
    # Specular gleam on the glass, top left.
    gleam = np.clip(1 - np.hypot((x - 9.5) / 5.0, (y - 8.5) / 3.0), 0, 1) * (face < 1)
    colour = colour + (1 - colour) * (gleam[..., None] ** 1.5) * 0.55
    c, a = _finish(np.clip(colour, 0, 1), coverage)
    return raster.rgba_bytes(c, a)


# ---- Countdown digits ---------------------------------------------------------------

DIGIT_W, DIGIT_H = 16, 24


def digit_sheet():
    """Per cell: the digit drawn large in pale blue and white vertical bars in the upper
    two thirds, and small and pale below, with a dark outline for the board behind."""
    colour = np.zeros((DIGIT_H, DIGIT_W * 10, 3))
    alpha = np.zeros((DIGIT_H, DIGIT_W * 10))
    big = text.font(text.SANS_BOLD, 19)
    small = text.font(text.SANS_BOLD, 8)
    white, pale_blue, outline = raster.rgb("#FFFFFF"), raster.rgb("#8FC3FF"), raster.rgb("#0A1430")
    for d in range(10):
        glyph = text.draw((DIGIT_W, 16), str(d), big, centre=(8, 8))
        label = text.draw((DIGIT_W, 8), str(d), small, centre=(8, 4))
        mask = np.concatenate([glyph, label])
        bars = np.where((np.arange(DIGIT_W) % 2 == 0)[None, :, None], white, pale_blue)
        cell = np.broadcast_to(bars, (DIGIT_H, DIGIT_W, 3)).copy()
        cell[16:] = raster.rgb("#CFE2FF")
        edge = raster.dilate(mask, 1.0)
        solid = raster.over(np.broadcast_to(outline, cell.shape), cell, np.clip(mask * 1.6, 0, 1))
        colour[:, d * DIGIT_W:(d + 1) * DIGIT_W] = solid
        alpha[:, d * DIGIT_W:(d + 1) * DIGIT_W] = edge
    return raster.rgba_bytes(colour, alpha, threshold=0.35)
