"""The desktop icons: small scenes of the game's own tiles and robot, enlarged by whole
numbers with nearest pixels so they look like the board in the scaled window."""
import os

import numpy as np
from PIL import Image

import sprites

TILE = sprites.TILE
RED, BLUE, GREEN = 5, 6, 7
ROBOT_RIGHT = ("robot", 2)

# Each scene is rows of cells; a cell is a TileSheet index, a robot frame, or None.
ONE_BALL = [[RED]]
PUSH = [[BLUE, GREEN],
        [ROBOT_RIGHT, RED]]

# Icon size in pixels: (scene, enlargement). Every size from 32 up shows the same
# scene; at 48, which is no whole multiple of it, the scene is centred at 1x.
SIZES = {16: (ONE_BALL, 1), 32: (PUSH, 1), 48: (PUSH, 1),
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


def icons():
    """Every icon as an RGBA array, by its size."""
    tiles, robots = sprites.tile_sheet(), sprites.player_sheet()
    made = {}
    for size, (rows, scale) in SIZES.items():
        small = scene(rows, tiles, robots)
        enlarged = small.repeat(scale, axis=0).repeat(scale, axis=1)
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
