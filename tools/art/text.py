"""Text as coverage masks, rendered at 1x with the font's hinting so it stays crisp."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SANS = FONT_DIR + "DejaVuSans.ttf"
SANS_BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"
SANS_CONDENSED_BOLD = FONT_DIR + "DejaVuSansCondensed-Bold.ttf"
SANS_CONDENSED = FONT_DIR + "DejaVuSansCondensed.ttf"
SERIF_ITALIC = FONT_DIR + "DejaVuSerif-Italic.ttf"
SERIF_BOLD = FONT_DIR + "DejaVuSerif-Bold.ttf"
SERIF_BOLD_ITALIC = FONT_DIR + "DejaVuSerif-BoldItalic.ttf"
SERIF_CONDENSED_ITALIC = FONT_DIR + "DejaVuSerifCondensed-Italic.ttf"
SERIF_CONDENSED_BOLD_ITALIC = FONT_DIR + "DejaVuSerifCondensed-BoldItalic.ttf"


def font(path, size):
    return ImageFont.truetype(path, size)


def ink_box(text, face):
    """(left, top, right, bottom) of the inked pixels relative to the drawing origin."""
    return face.getbbox(text)


def draw(mask_size, text, face, centre=None, left_top=None, right=None, baseline_y=None):
    """Coverage 0..1 of `text` in a mask of (width, height).

    Placed by its ink box: centred on `centre` (x, y), or with its ink's top-left at
    `left_top`, or its ink's right edge at `right` and its top at `left_top[1]`."""
    width, height = mask_size
    l, t, r, b = ink_box(text, face)
    if centre is not None:
        x = int(round(centre[0] - (l + r) / 2.0))
        y = int(round(centre[1] - (t + b) / 2.0))
    elif right is not None:
        x, y = right - r, left_top[1] - t
    else:
        x, y = left_top[0] - l, left_top[1] - t
    image = Image.new("L", (width, height), 0)
    ImageDraw.Draw(image).text((x, y), text, font=face, fill=255)
    return np.asarray(image, np.float64) / 255.0


def fitting_size(text, path, max_width, max_height, largest=80):
    """The largest point size at which the text's ink fits the box."""
    for size in range(largest, 4, -1):
        l, t, r, b = ink_box(text, font(path, size))
        if r - l <= max_width and b - t <= max_height:
            return size
    return 5


SMOOTH_FROM = 16  # point size from which letters are drawn with smoothed edges


def draw_tracked(mask_size, text, face, centre, tracking=0):
    """Coverage of `text` drawn at 1x, its letters set `tracking` pixels closer
    (negative) or further apart than the font sets them, each on a whole pixel, its ink
    centred on `centre`.
    Nothing is resampled; below SMOOTH_FROM points the letters are drawn without
    smoothing, whole pixels on or off, as small pixel lettering is, so they stay sharp."""
    x, placed = 0.0, []
    for char in text:
        placed.append((int(round(x)), char))
        x += face.getlength(char) + tracking
    boxes = [(x + l, t, x + r, b) for x, char in placed for l, t, r, b in [face.getbbox(char)] if char != " "]
    left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
    right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
    dx = int(round(centre[0] - (left + right) / 2.0))
    dy = int(round(centre[1] - (top + bottom) / 2.0))
    image = np.zeros(mask_size[::-1], np.uint8)
    for x, char in placed:
        glyph = Image.new("L", mask_size, 0)
        pen = ImageDraw.Draw(glyph)
        pen.fontmode = "L" if face.size >= SMOOTH_FROM else "1"
        pen.text((x + dx, dy), char, font=face, fill=255)
        image = np.maximum(image, np.asarray(glyph))
    return image.astype(np.float64) / 255.0
