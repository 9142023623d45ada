"""The 16-bit screen: what a picture's colours become on it, and colours chosen for it.

The game blits its 8-bit pictures onto an RGB565 screen, which keeps the top 5, 6 and
5 bits of each channel; reading a pixel back (SDL_GetRGB) repeats the top bits into the
low ones. A colour survives the trip unchanged only if it is one of those values."""
import numpy as np

BITS = np.array([5, 6, 5])


def to_screen(rgb):
    """Colours (..., 3) of 0..255 as the screen shows them."""
    rgb = np.asarray(rgb, np.int32)
    kept = rgb >> (8 - BITS)
    return ((kept << (8 - BITS)) | (kept >> (2 * BITS - 8))).astype(np.uint8)


def nearest_exact(rgb):
    """The nearest colours (..., 3) that the screen shows exactly as given."""
    rgb = np.asarray(rgb, np.float64)
    levels = (1 << BITS) - 1
    kept = np.clip(np.round(rgb / 255.0 * levels), 0, levels).astype(np.int32)
    # Rounding in level space can land one step off the nearest value; check both sides.
    best = to_screen(kept << (8 - BITS)).astype(np.float64)
    for step in (-1, 1):
        other = np.clip(kept + step, 0, levels)
        candidate = to_screen(other << (8 - BITS)).astype(np.float64)
        closer = np.abs(candidate - rgb) < np.abs(best - rgb)
        best = np.where(closer, candidate, best)
    return best.astype(np.uint8)


def exact_lattice():
    """Every colour the screen can show, as (65536, 3) bytes."""
    r, g, b = np.meshgrid(np.arange(32), np.arange(64), np.arange(32), indexing="ij")
    kept = np.stack([r, g, b], axis=-1).reshape(-1, 3)
    return to_screen(kept << (8 - BITS))
