"""The contact sheet: every picture as the 16-bit screen shows it, enlarged where small,
and mock frames of the menu and the board composed from them at their real positions."""
import numpy as np
from PIL import Image, ImageDraw

import text

SHEET_BACK = (40, 42, 48)

# A board like a level: a walled room with bevelled corners, balls, and the robot.
MOCK_BOARD = [
    "....................",
    "....................",
    "...0111111111112....",
    "...1...........1....",
    "...1..5....6...1....",
    "...1...........1....",
    "...1...11.7....1....",
    "...1..8.1......1....",
    "...1......R.5..1....",
    "...1...6.......1....",
    "...1.......9.a.1....",
    "...1..7....8...1....",
    "...4111111111113....",
    "....................",
    "....................",
]


def _paste(canvas, rgba, x, y):
    """Draws like SDL_BlitSurface with a colour key: only opaque pixels."""
    h, w = rgba.shape[:2]
    region = canvas[y:y + h, x:x + w]
    opaque = rgba[:region.shape[0], :region.shape[1], 3] > 0
    region[opaque] = rgba[:region.shape[0], :region.shape[1], :3][opaque]


def _tile(sheet, n, w=16, h=16):
    return sheet[:h, n * w:(n + 1) * w]


def play_frame(p, banner=None):
    frame = p["PlayBackground"][..., :3].copy()
    tiles, robot = p["TileSheet"], p["PlayerSheet"]
    for y, row in enumerate(MOCK_BOARD):
        for x, cell in enumerate(row):
            if cell == "R":
                _paste(frame, _tile(robot, 2), 16 * x, 16 * y)
            elif cell != ".":
                _paste(frame, _tile(tiles, int(cell, 16)), 16 * x, 16 * y)
    if banner is None:
        _paste(frame, p["ClockIcon"], 5, 5)
        for k, digit in enumerate([1, 0, 0]):
            _paste(frame, _tile(p["DigitSheet"], digit, 16, 24), 37 + 16 * k, 7)
    elif banner == "TimeUpBanner":
        _paste(frame, p[banner], 100, 96)
    else:
        _paste(frame, p[banner], 95, 90)
    return frame


def menu_frame(p, entry):
    frame = p["MenuBackground"][..., :3].copy()
    row = p["MenuHighlightSheet"][30 * entry:30 * entry + 30]
    _paste(frame, row, 65, 90 + 30 * entry)
    return frame


def _enlarged(rgba, scale, backdrop):
    """A sprite over a piece of the board's background, enlarged without smoothing."""
    h, w = rgba.shape[:2]
    base = backdrop[:h, :w].copy()
    _paste(base, rgba, 0, 0)
    return np.asarray(Image.fromarray(base).resize((w * scale, h * scale), Image.NEAREST))


def write(path, rgba_by_name):
    p = rgba_by_name
    back = p["PlayBackground"][..., :3]
    items = []  # (label, RGB image) in reading order, with row breaks as None
    items += [("TitlePicture", p["TitlePicture"][..., :3]), ("MenuBackground", p["MenuBackground"][..., :3]),
              ("CreditsPicture", p["CreditsPicture"][..., :3]), ("PlayBackground", back), None]
    items += [(f"menu, entry {i} highlighted", menu_frame(p, i)) for i in range(4)] + [None]
    items += [("board: clock, countdown, walls, balls, robot", play_frame(p)),
              ("TimeUpBanner at (100, 96)", play_frame(p, "TimeUpBanner")),
              ("LevelDoneBanner at (95, 90)", play_frame(p, "LevelDoneBanner")),
              ("GameFinishedBanner at (95, 90)", play_frame(p, "GameFinishedBanner")), None]
    items += [("TileSheet x4 (tiles 0-13)", _enlarged(p["TileSheet"], 4, back[100:, 40:])),
              ("PlayerSheet x4 (up, left, right, down)", _enlarged(p["PlayerSheet"], 4, back[100:, 40:])),
              ("ClockIcon x4", _enlarged(p["ClockIcon"], 4, back[100:])), None]
    items += [("DigitSheet x4", _enlarged(p["DigitSheet"], 4, back[60:, 60:])),
              ("MenuHighlightSheet x2", _enlarged(p["MenuHighlightSheet"], 2, back)), None]
    items += [("TimeUpBanner x2", _enlarged(p["TimeUpBanner"], 2, back[96:, 100:])),
              ("LevelDoneBanner x2", _enlarged(p["LevelDoneBanner"], 2, back[90:, 95:])),
              ("GameFinishedBanner x2", _enlarged(p["GameFinishedBanner"], 2, back[90:, 95:])), None]

    gap, label_h = 12, 16
    rows, row = [], []
    for item in items:
        if item is None:
            rows.append(row)
            row = []
        else:
            row.append(item)
    width = max(sum(im.shape[1] for _, im in r) + gap * (len(r) + 1) for r in rows)
    height = sum(max(im.shape[0] for _, im in r) + label_h + gap for r in rows) + gap
    sheet = Image.new("RGB", (width, height), SHEET_BACK)
    pen = ImageDraw.Draw(sheet)
    face = text.font(text.SANS, 11)
    y = gap
    for r in rows:
        x = gap
        for label, im in r:
            pen.text((x, y), label, font=face, fill=(220, 222, 228))
            sheet.paste(Image.fromarray(np.ascontiguousarray(im)), (x, y + label_h))
            x += im.shape[1] + gap
        y += max(im.shape[0] for _, im in r) + label_h + gap
    sheet.save(path, optimize=True)


ICON_PANELS = [(0xF0, 0xF0, 0xF0), (0x20, 0x24, 0x28)]  # a light and a dark desktop panel


def write_balls_and_icons(path, tile_sheet, board, icons):
    """The four balls and the two vanishing frames enlarged eight times over the board's
    floor, and beneath them every icon at its own size on a light and on a dark panel."""
    balls = _enlarged(tile_sheet[:, 5 * 16:11 * 16], 8, board[100:, 40:])
    sizes = sorted(icons)
    panel_w = sum(sizes) + 8 * (len(sizes) + 1)
    panel_h = max(sizes) + 16
    width = max(balls.shape[1], panel_w)
    out = np.full((balls.shape[0] + 2 * panel_h, width, 3), SHEET_BACK, np.uint8)
    out[:balls.shape[0], :balls.shape[1]] = balls
    for k, colour in enumerate(ICON_PANELS):
        top = balls.shape[0] + k * panel_h
        out[top:top + panel_h, :panel_w] = colour
        x = 8
        for size in sizes:
            icon = icons[size].astype(np.float64)
            alpha = icon[..., 3:] / 255.0
            region = out[top + 8:top + 8 + size, x:x + size]
            region[:] = np.round(icon[..., :3] * alpha + region * (1 - alpha)).astype(np.uint8)
            x += size + 8
    Image.fromarray(out).save(path, optimize=True)
