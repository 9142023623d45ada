"""The desktop icons: small scenes of the game's own tiles and robot, enlarged by whole
numbers with nearest pixels so they look like the board in the scaled window."""
import os

import numpy as np
from PIL import Image

import sprites

TILE = sprites.TILE
RED, BLUE, GREEN, PURPLE = 5, 6, 7, 8
ROBOT_RIGHT = ("robot", 2)

# Each scene is rows of cells; a cell is a TileSheet index, a robot frame, or None.
PUSH = [[BLUE, GREEN],
        [ROBOT_RIGHT, RED]]
# At 48 pixels, three cells across at 1x: the robot about to push a red ball onto
# another, below a short wall and more balls.
ROOM = [[0, 2, GREEN],
        [BLUE, PURPLE, BLUE],
        [ROBOT_RIGHT, RED, RED]]

# Icon size in pixels: (scene, enlargement). Each scene fills its box; at 16 the
# 32-pixel scene is halved, so the robot and three balls still show.
SIZES = {16: (PUSH, 0.5), 32: (PUSH, 1), 48: (ROOM, 1),
         64: (PUSH, 2), 128: (PUSH, 4), 256: (PUSH, 8)}


def _cell(tiles, robots, cell):
    if isinstance(cell, tuple):
        return robots[:, cell[1] * TILE:(cell[1] + 1) * TILE]
    return tiles[:, cell * TILE:(cell + 1) * TILE]


def scene(rows, tiles, robots):
    """The scene as RGBA at 1x: empty cells stay transparent."""
    out = np.zeros((len(rows) * TILE, len(rows[0]) * TILE, 4), np.uint8)
    for y, row in enumerate(rows):
        for x, cell in enumerate(row):
            if cell is not None:
                out[y * TILE:(y + 1) * TILE, x * TILE:(x + 1) * TILE] = _cell(tiles, robots, cell)
    return out


def halved(rgba):
    """Half the size: each 2x2 block becomes the mean of its opaque pixels in linear
    light, opaque when at least three of the four are, so neighbouring sprites stay
    apart."""
    h, w = rgba.shape[0] // 2, rgba.shape[1] // 2
    blocks = rgba.reshape(h, 2, w, 2, 4).astype(np.float64)
    opaque = (blocks[..., 3] >= 128)
    lin = (blocks[..., :3] / 255.0) ** 2.2
    count = opaque.sum(axis=(1, 3))
    mean = (lin * opaque[..., None]).sum(axis=(1, 3)) / np.maximum(count, 1)[..., None]
    out = np.zeros((h, w, 4), np.uint8)
    out[..., :3] = np.clip(np.round(mean ** (1 / 2.2) * 255.0), 0, 255)
    out[..., 3] = np.where(count >= 3, 255, 0)
    return out


def icons():
    """Every icon as an RGBA array, by its size."""
    tiles, robots = sprites.tile_sheet(), sprites.player_sheet()
    made = {}
    for size, (rows, scale) in SIZES.items():
        small = scene(rows, tiles, robots)
        enlarged = halved(small) if scale == 0.5 else small.repeat(scale, axis=0).repeat(scale, axis=1)
        margin = (size - enlarged.shape[0]) // 2
        assert margin >= 0 and enlarged.shape[0] == enlarged.shape[1] == size - 2 * margin, (size, enlarged.shape)
        icon = np.zeros((size, size, 4), np.uint8)
        icon[margin:margin + enlarged.shape[0], margin:margin + enlarged.shape[1]] = enlarged
        made[size] = icon
    return made


def write(directory):
    """Writes <directory>/<N>x<N>/kulibrix.png for every size."""
    for size, icon in icons().items():
        folder = os.path.join(directory, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        Image.fromarray(icon, "RGBA").save(os.path.join(folder, "kulibrix.png"), optimize=True)
