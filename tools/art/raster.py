"""Small float-image helpers: colours are floats 0..1, pictures are numpy arrays."""
import numpy as np


def rgb(hex_colour):
    hex_colour = hex_colour.lstrip("#")
    return np.array([int(hex_colour[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def sample_grid(width, height, supersample=1, x0=0.0, y0=0.0):
    """Pixel-space coordinates of sample centres, `supersample` samples a side per pixel."""
    step = 1.0 / supersample
    xs = x0 + (np.arange(width * supersample) + 0.5) * step
    ys = y0 + (np.arange(height * supersample) + 0.5) * step
    return np.meshgrid(xs, ys)


def downsample(array, factor):
    if factor == 1:
        return array
    h, w = array.shape[0] // factor, array.shape[1] // factor
    shape = (h, factor, w, factor) + array.shape[2:]
    return array.reshape(shape).mean(axis=(1, 3))


def _kernel(sigma):
    radius = max(1, int(np.ceil(3 * sigma)))
    x = np.arange(-radius, radius + 1)
    k = np.exp(-0.5 * (x / sigma) ** 2)
    return k / k.sum()


def blur(array, sigma):
    """Separable Gaussian blur; edges are extended so borders do not darken."""
    if sigma <= 0:
        return array.copy()
    k = _kernel(sigma)
    r = len(k) // 2
    out = np.asarray(array, np.float64)
    for axis in (0, 1):
        pad = [(0, 0)] * out.ndim
        pad[axis] = (r, r)
        padded = np.pad(out, pad, mode="edge")
        acc = np.zeros_like(out)
        n = out.shape[axis]
        for i, weight in enumerate(k):
            acc += weight * np.take(padded, np.arange(i, i + n), axis=axis)
        out = acc
    return out


def dilate(mask, radius):
    """Max filter with a round footprint of the given radius (in pixels)."""
    out = mask.copy()
    r = int(np.ceil(radius))
    h, w = mask.shape
    padded = np.pad(mask, r)
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= radius * radius + 1e-9:
                out = np.maximum(out, padded[r + dy:r + dy + h, r + dx:r + dx + w])
    return out


def shift(array, dx, dy):
    """Moves an image by whole pixels, filling with zeros."""
    out = np.zeros_like(array)
    h, w = array.shape[:2]
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    out[yd, xd] = array[ys, xs]
    return out


def over(base, colour, alpha):
    """Paints `colour` (an RGB triple or an HxWx3 image) over `base` with coverage `alpha`."""
    a = np.asarray(alpha, np.float64)[..., None]
    return base * (1 - a) + np.asarray(colour, np.float64) * a


def to_bytes(image):
    return np.clip(np.round(np.asarray(image) * 255.0), 0, 255).astype(np.uint8)


def rgba_bytes(colour, alpha, threshold=0.5):
    """Hard transparency: coverage at or above the threshold is opaque, the rest is clear."""
    out = np.zeros(colour.shape[:2] + (4,), np.uint8)
    out[..., :3] = to_bytes(colour)
    out[..., 3] = np.where(alpha >= threshold, 255, 0)
    return out


def vertical_gradient(height, stops):
    """Colour per row from (position 0..1, colour) stops."""
    positions = np.array([p for p, _ in stops])
    colours = np.array([c for _, c in stops])
    t = (np.arange(height) + 0.5) / height
    return np.stack([np.interp(t, positions, colours[:, i]) for i in range(3)], axis=1)
