"""The glowing wire-frame cube scene behind the menu, the credits and the board."""
import numpy as np
from PIL import Image, ImageDraw

import raster

WIDTH, HEIGHT = 320, 240
SUPERSAMPLE = 4

# Cubes as (centre x, centre y, depth 0 near .. 1 far, edge length, three rotation angles
# in degrees). Fixed by hand so the scene is the same on every run.
CUBES = [
    (58, 62, 0.85, 46, (20, 35, 10)),
    (262, 48, 0.70, 70, (35, 20, 15)),
    (160, 150, 0.15, 120, (28, 40, 8)),
    (38, 190, 0.55, 64, (15, 60, 30)),
    (285, 180, 0.35, 86, (40, 25, 20)),
    (118, 34, 0.95, 28, (10, 50, 40)),
    (208, 222, 0.90, 34, (30, 10, 50)),
    (198, 80, 0.80, 40, (45, 45, 0)),
    (96, 128, 0.75, 36, (25, 15, 65)),
    (315, 110, 0.95, 26, (60, 30, 10)),
    (10, 118, 0.92, 30, (5, 40, 20)),
    (248, 128, 0.65, 30, (50, 10, 35)),
]

EDGES = [(a, b) for a in range(8) for b in range(a + 1, 8) if bin(a ^ b).count("1") == 1]


def _rotation(ax, ay, az):
    ax, ay, az = np.radians([ax, ay, az])
    rx = np.array([[1, 0, 0], [0, np.cos(ax), -np.sin(ax)], [0, np.sin(ax), np.cos(ax)]])
    ry = np.array([[np.cos(ay), 0, np.sin(ay)], [0, 1, 0], [-np.sin(ay), 0, np.cos(ay)]])
    rz = np.array([[np.cos(az), -np.sin(az), 0], [np.sin(az), np.cos(az), 0], [0, 0, 1]])
    return rz @ ry @ rx


def _cube_vertices(cx, cy, size, angles):
    corners = np.array([[(i >> 0) & 1, (i >> 1) & 1, (i >> 2) & 1] for i in range(8)], np.float64) - 0.5
    points = corners @ _rotation(*angles).T * size
    # A mild perspective: the far face of a cube is drawn a little smaller.
    scale = 1.0 / (1.0 + points[:, 2] / (size * 3.5))
    return np.stack([cx + points[:, 0] * scale, cy + points[:, 1] * scale], axis=1)


def _lines(cube):
    cx, cy, _, size, angles = cube
    s = SUPERSAMPLE
    image = Image.new("L", (WIDTH * s, HEIGHT * s), 0)
    pen = ImageDraw.Draw(image)
    v = _cube_vertices(cx, cy, size, angles) * s
    for a, b in EDGES:
        pen.line([tuple(v[a]), tuple(v[b])], fill=255, width=s)
    return raster.downsample(np.asarray(image, np.float64) / 255.0, s)


def render(brightness=1.0, glow=1.0, ground=1.0):
    """The scene as a float RGB image; `brightness` scales the light of the cubes,
    `glow` the blurred halo around their lines against their sharp cores, and `ground`
    the light of the dark blue ground between them."""
    xx, yy = raster.sample_grid(WIDTH, HEIGHT)
    # Dark blue ground, lighter towards the middle.
    distance = np.hypot((xx - 165) / 230.0, (yy - 125) / 190.0)
    middle = np.clip(1.0 - distance, 0, 1)[..., None]
    image = (raster.rgb("#02051A") + (raster.rgb("#0A1E5A") - raster.rgb("#02051A")) * middle ** 1.4) * ground
    light = np.zeros((HEIGHT, WIDTH, 3))
    glow_blue = raster.rgb("#2F6BFF")
    core_blue = raster.rgb("#9CC4FF")
    for cube in sorted(CUBES, key=lambda c: -c[2]):
        depth = cube[2]
        line = _lines(cube)
        # Far cubes are out of focus and dim; near ones sharp with a wide halo.
        focus = raster.blur(line, 0.4 + 2.2 * depth)
        halo = raster.blur(line, 3.0 + 3.0 * depth)
        wide = raster.blur(line, 10.0)
        strength = (1.15 - 0.8 * depth) * brightness
        light += strength * (core_blue[None, None] * focus[..., None] * (1.1 - 0.6 * depth)
                             + glow_blue[None, None] * glow * (halo[..., None] * 1.6 + wide[..., None] * 2.2))
    # Soft saturation keeps cores near white and halos blue.
    image = image + (1.0 - np.exp(-light * 1.3)) * 0.95
    return np.clip(image, 0, 1)
