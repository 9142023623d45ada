"""The desktop icons: one figure at every size, a rounded tile of the board's floor with
a pale blue rim, holding the robot and the balls it pushes.

The rim is the figure's outline: a mid blue that stands 3:1 off a light panel (#F0F0F0)
and a dark one (#202428) alike, so the icon reads on either. Everything else lies on
the tile, so the icon is one shape. The three small sizes are pixel art, each composed
on its own grid: 16 px a red ball before a robot's eyes, 32 px the robot and a ball
from the game's own 1x sprites, 48 px a small room of them. The three large sizes are
drawn at their size from the shapes of the sprites, smooth, not enlarged pixels."""
import os

import numpy as np
from PIL import Image

import raster
import sprites

TILE = sprites.TILE
RED, BLUE, GREEN, PURPLE = 5, 6, 7, 8
RIGHT = 2  # the robot's frame facing right

# The rim: relative luminance 0.18 (lower right) and 0.23 (upper left, lit), where
# 3:1 against #F0F0F0 ends at 0.26 and against #202428 begins at 0.15.
RIM = raster.rgb("#4474C8")
RIM_LIGHT = raster.rgb("#5484D8")
FLOOR_TOP, FLOOR_BOTTOM = raster.rgb("#16244C"), raster.rgb("#0A1230")


def _tile(size, supersample):
    """The tile as (colour, coverage) at size x size pixels, drawn with the given samples
    a pixel side: a rounded square, its rim about a sixteenth of its side."""
    x, y = raster.sample_grid(size, size, supersample)
    radius, rim = max(2.0, size / 8.0), max(1.0, round(size / 16.0))
    half = size / 2.0
    qx, qy = np.abs(x - half) - (half - radius), np.abs(y - half) - (half - radius)
    inside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - radius
    coverage = (inside <= 0).astype(np.float64)
    t = np.clip(y / size, 0, 1)[..., None]
    colour = FLOOR_TOP + (FLOOR_BOTTOM - FLOOR_TOP) * t
    lit = ((x + y) < size)[..., None]
    colour = np.where((inside > -rim)[..., None], np.where(lit, RIM_LIGHT, RIM), colour)
    if supersample > 1:
        colour = raster.downsample(colour * coverage[..., None], supersample)
        coverage = raster.downsample(coverage, supersample)
        colour = colour / np.maximum(coverage, 1e-6)[..., None]
    return colour, coverage


def _paste(canvas, sprite, left, top):
    """Paints the opaque pixels of an RGBA sprite onto an RGBA canvas."""
    h, w = sprite.shape[:2]
    region = canvas[top:top + h, left:left + w]
    region[:] = np.where(sprite[..., 3:] >= 128, sprite, region)


def _small(size, placements):
    """A pixel-art icon: the tile at 1x with sprites placed on it whole."""
    colour, coverage = _tile(size, 1)
    canvas = raster.rgba_bytes(colour, coverage)
    for sprite, left, top in placements:
        _paste(canvas, sprite, left, top)
    return canvas


def _sprites():
    tiles, robots = sprites.tile_sheet(), sprites.player_sheet()
    ball = {n: tiles[:, n * TILE:(n + 1) * TILE] for n in (RED, BLUE, GREEN, PURPLE)}
    return tiles, ball, robots[:, RIGHT * TILE:(RIGHT + 1) * TILE]


def icon_16():
    """16 px: the robot's front with its two eyes, about to push a red ball."""
    canvas = _small(16, [])
    red = sprites.ball_tones([4, 6, 8, 8, 8, 8, 6, 4])
    ramp = np.array([raster.rgb(c) for c in sprites.BALL_RAMPS[RED]])
    ball = raster.rgba_bytes(ramp[np.maximum(red, 0)], (red >= 0).astype(np.float64))
    _paste(canvas, ball[4:12, 4:12], 6, 4)
    metal, dark, eye = (raster.to_bytes(raster.rgb(c)) for c in ("#C8D0DC", "#2E3440", "#40E4FF"))
    for y in range(4, 12):
        canvas[y, 2:5, :3] = metal
        canvas[y, 2:5, 3] = 255
    canvas[5:11, 4, :3] = dark
    canvas[6, 4, :3] = canvas[9, 4, :3] = eye
    return canvas


def icon_32():
    """32 px: the robot about to push a red ball, both the game's own 1x sprites."""
    _, ball, robot = _sprites()
    return _small(32, [(robot, 1, 8), (ball[RED], 15, 8)])


def icon_48():
    """48 px: two rows of three cells at 1x, the robot about to push a red ball onto
    another, below a row of the other three colours."""
    _, ball, robot = _sprites()
    return _small(48, [(ball[GREEN], 2, 8), (ball[BLUE], 16, 8), (ball[PURPLE], 30, 8),
                       (robot, 2, 24), (ball[RED], 16, 24), (ball[RED], 30, 24)])


def _smooth_ball(n, scale):
    """Ball n as (colour, coverage) at 16 * scale pixels, drawn smooth: the ramp of its
    tones running with the light from the upper left, its mark as strokes."""
    ss = 4
    x, y = raster.sample_grid(TILE, TILE, scale * ss)
    u, v = (x - 8.0) / 7.0, (y - 8.0) / 7.0
    r2 = u * u + v * v
    coverage = (r2 <= 1.0).astype(np.float64)
    z = np.sqrt(np.clip(1 - r2, 0, 1))
    light = np.array([-0.45, -0.55, 0.70])
    light /= np.linalg.norm(light)
    facing = np.clip(u * light[0] + v * light[1] + z * light[2], 0, 1)
    ramp = np.array([raster.rgb(c) for c in sprites.BALL_RAMPS[n]])
    # Most of the ball in its own colour (tone 3), shade to the lower right, the spot
    # a short bright arc high on the upper left, a darker edge all round.
    position = np.interp(facing, [0.0, 0.35, 0.6, 0.85, 0.97, 1.0], [0.0, 1.5, 3.0, 3.0, 4.0, 5.0])
    position = np.where(r2 > 0.8, position - (r2 - 0.8) * 5, position).clip(0, 5)
    low = np.floor(position).astype(int).clip(0, 4)
    colour = ramp[low] + (ramp[low + 1] - ramp[low]) * (position - low)[..., None]
    mark = np.zeros_like(x, bool)
    stroke = 0.5
    if n == RED:
        mark = np.abs(np.hypot(x - 8.0, y - 8.0) - 2.6) < stroke
    elif n == GREEN:
        mark = ((np.abs(x - 8.0) < stroke) & (np.abs(y - 8.0) < 3.5)) | ((np.abs(y - 8.0) < stroke) & (np.abs(x - 8.0) < 3.5))
    elif n == BLUE:
        mark = (np.abs(x - 8.0) < 3.0) & ((np.abs(y - 6.5) < stroke) | (np.abs(y - 9.5) < stroke))
    colour = np.where(mark[..., None], raster.rgb(sprites.BALL_MARKS[n][0]), colour)
    colour = raster.downsample(colour * coverage[..., None], ss)
    coverage = raster.downsample(coverage, ss)
    return colour / np.maximum(coverage, 1e-6)[..., None], coverage


def _large(size):
    """64 px and up: the 32 px scene drawn at the icon's size."""
    scale = size // 32
    colour, coverage = _tile(size, 4)
    parts = [(sprites.robot_at(RIGHT, scale), 1, 8), (_smooth_ball(RED, scale), 15, 8)]
    for (c, a), left, top in parts:
        h, w = a.shape
        at = np.s_[top * scale:top * scale + h, left * scale:left * scale + w]
        colour[at] = colour[at] * (1 - a[..., None]) + c * a[..., None]
    return raster.rgba_bytes(colour, coverage)


def icons():
    """Every icon as an RGBA array, by its size."""
    made = {16: icon_16(), 32: icon_32(), 48: icon_48()}
    for size in (64, 128, 256):
        made[size] = _large(size)
    return made


def write(directory):
    """Writes <directory>/<N>x<N>/kulibrix.png for every size."""
    for size, icon in icons().items():
        folder = os.path.join(directory, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        Image.fromarray(icon, "RGBA").save(os.path.join(folder, "kulibrix.png"), optimize=True)
