"""The full-screen pictures, the menu's highlight sheet and the three banners."""
import numpy as np

import raster
import scene
import screen
import text
import xpm

W, H = 320, 240
MAKERS = "the Kulibrix team"
SLOGAN = "Push the balls, match the colors!"


def _glyph_gradient(mask, stops):
    """Colours per row, spread over the rows where the mask has ink."""
    rows = np.where(mask.max(axis=1) > 0.05)[0]
    top, bottom = rows[0], rows[-1] + 1
    ramp = raster.vertical_gradient(bottom - top, stops)
    colour = np.zeros(mask.shape + (3,))
    colour[top:bottom] = ramp[:, None, :]
    colour[:top] = ramp[0]
    colour[bottom:] = ramp[-1]
    return colour


def _glow(mask, spread=1.5, sigma=2.0, strength=1.6):
    return np.clip(raster.blur(raster.dilate(mask, spread), sigma) * strength, 0, 1)


# ---- Title --------------------------------------------------------------------------

def title_picture():
    x, y = raster.sample_grid(W, H)
    # Greys in steps of 8 stay neutral on the 16-bit screen; a smooth ramp would band.
    field = np.where(np.arange(H) % 3 == 0, 184, 200)[:, None] / 255.0 * np.ones((1, W))
    image = np.repeat(field[..., None], 3, axis=2)
    # Lighter band along the bottom edge, with its own finer lines.
    band_top = 214
    band = np.zeros((H, W), bool)
    band[band_top:] = True
    band_tone = np.where(np.arange(H) % 2 == 0, 224, 232)[:, None] / 255.0 * np.ones((1, W))
    image = np.where(band[..., None], np.repeat(band_tone[..., None], 3, axis=2), image)
    image[band_top] = raster.rgb("#8C93A6")
    image[band_top + 1] = raster.rgb("#FFFFFF")
    # The field in colours the screen shows exactly, so dithering leaves its lines clean.
    image = screen.nearest_exact(image * 255.0) / 255.0

    blue = raster.rgb("#1F3FA8")
    credit_face = text.font(text.SERIF_ITALIC, 14)
    credit = text.draw((W, H), "The Kulibrix team", credit_face, centre=(160, 30))
    presents = text.draw((W, H), "presents", text.font(text.SERIF_ITALIC, 11), centre=(160, 50))
    image = raster.over(image, blue, credit)
    image = raster.over(image, blue, presents)

    name_face = text.font(text.SERIF_BOLD_ITALIC, text.fitting_size("Kulibrix", text.SERIF_BOLD_ITALIC, 270, 80))
    name = text.draw((W, H), "Kulibrix", name_face, centre=(158, 124))
    shadow = raster.blur(raster.shift(name, 4, 4), 2.2) * 0.55
    image = raster.over(image, raster.rgb("#2A2C34"), shadow)
    outline = np.clip(raster.dilate(name, 1.0), 0, 1)
    image = raster.over(image, raster.rgb("#4A0008"), outline)
    rose = _glyph_gradient(name, [(0.0, raster.rgb("#FFD0DA")), (0.25, raster.rgb("#F08AA0")),
                                  (0.6, raster.rgb("#C01830")), (1.0, raster.rgb("#640010"))])
    image = raster.over(image, rose, name)

    slogan_face = text.font(text.SERIF_ITALIC, 10)
    slogan = text.draw((W, H), SLOGAN, slogan_face, left_top=(0, 224), right=312)
    image = raster.over(image, blue, slogan)
    return xpm.from_rgb(raster.to_bytes(image))


def play_background():
    # Dim, with little halo and a darker ground, so the balls' bodies or rims keep 3:1
    # against nearly every floor cell they lie beside.
    return xpm.from_rgb(raster.to_bytes(scene.render(0.4, glow=0.3, ground=0.6)))


# ---- Menu ---------------------------------------------------------------------------

MENU_ENTRIES = ["Start Game", "Enter Password", "Credits", "Exit"]
BOX_LEFT, BOX_TOP, BOX_W, BOX_H = 65, 90, 195, 30
SHEET_H = 121
HALO = 3.5                    # radius of the solid halo around the entries' letters
LETTER_COLOURS = 32           # reserved for the highlight's red letters
BACKGROUND_COLOURS = 255 - LETTER_COLOURS


def _logo(image):
    face = text.font(text.SERIF_BOLD, 52)
    mask = text.draw((W, H), "Kulibrix", face, centre=(157, 28))
    depth = 5
    sides = np.zeros((H, W))
    side_colour = np.zeros((H, W, 3))
    for k in range(depth, 0, -1):
        layer = raster.shift(mask, k, k)
        tone = raster.over(raster.rgb("#3A78FF"), raster.rgb("#0A2478"), k / depth)
        side_colour = raster.over(side_colour, tone, layer)
        sides = np.maximum(sides, layer)
    silhouette = np.maximum(sides, mask)
    image = raster.over(image, raster.rgb("#000818"), raster.blur(raster.dilate(silhouette, 1.5), 1.2) * 0.9)
    image = raster.over(image, side_colour, sides)
    silver = _glyph_gradient(mask, [(0.0, raster.rgb("#FFFFFF")), (0.45, raster.rgb("#E4E8F0")),
                                    (0.55, raster.rgb("#A8B0C0")), (0.75, raster.rgb("#DDE2EA")),
                                    (1.0, raster.rgb("#FFFFFF"))])
    return raster.over(image, silver, mask)


def _entry_masks():
    face = text.font(text.SANS_BOLD, 16)
    masks = []
    for i, label in enumerate(MENU_ENTRIES):
        centre = (BOX_LEFT + BOX_W / 2.0, BOX_TOP + BOX_H * i + BOX_H / 2.0)
        masks.append(text.draw((W, H), label, face, centre=centre))
    return masks


def menu_pictures():
    """MenuBackground and MenuHighlightSheet, quantised so that they share every colour
    outside the highlighted letters."""
    image = _logo(scene.render(1.0))
    masks = _entry_masks()
    letters = np.max(masks, axis=0)
    # A wide soft glow, and close around the letters a pale halo solid enough that the
    # highlighted red letters read as well as the black ones.
    image = raster.over(image, raster.rgb("#E4EEFF"), _glow(letters, 1.5, 2.2, 1.7) * 0.92)
    image = raster.over(image, raster.rgb("#FAFCFF"), _glow(letters, HALO, 1.8, 3.0))
    plain = raster.over(image, raster.rgb("#000000"), letters)
    red = np.zeros((H, W, 3))
    for mask in masks:
        red += _glyph_gradient(mask, [(0.0, raster.rgb("#FF7422")), (0.4, raster.rgb("#D8200E")),
                                      (1.0, raster.rgb("#6A0000"))]) * (mask > 0)[..., None]
    highlighted = raster.over(image, red, letters)

    background = xpm.from_rgb(raster.to_bytes(plain), BACKGROUND_COLOURS + 1)
    box = (slice(BOX_TOP, BOX_TOP + SHEET_H), slice(BOX_LEFT, BOX_LEFT + BOX_W))
    sheet_indices = background.indices[box].copy()
    is_letter = letters[box] >= 0.5
    letter_indices, letter_palette = xpm.quantize_rgb(raster.to_bytes(highlighted[box])[is_letter], LETTER_COLOURS)
    # A letter colour that the background has already keeps the background's entry, so
    # no two entries of the sheet look alike on the screen.
    known = {c: k for k, c in enumerate(background.palette, 1)}
    palette = list(background.palette)
    remap = []
    for c in letter_palette:
        if c not in known:
            palette.append(c)
            known[c] = len(palette)
        remap.append(known[c])
    sheet_indices[is_letter] = np.array(remap, np.int32)[letter_indices]
    sheet = xpm.compact(xpm.Indexed(sheet_indices, palette))
    return background, sheet


# ---- Credits ------------------------------------------------------------------------

CREDIT_LINES = [
    ("heading", "Graphix:"), ("name", "The Kulibrix team"),
    ("heading", "Coding:"), ("name", "The Kulibrix team"),
    ("heading", "Sound"), ("name", "The Kulibrix team"),
    ("heading", "Main Idea:"), ("name", "The Kulibrix team"),
    ("gap", ""),
    ("text", "The aim of this game is to put together a group"),
    ("text", "of at least two balls of same color."),
    ("gap", ""),
    ("heading", "Controls:"),
    ("text", "Arrow Keys-Player movement"),
    ("text", "SPACE-Restart level"),
    ("text", "ESC-Exit game"),
]


def credits_picture():
    image = scene.render(0.9)
    x, y = raster.sample_grid(W, H)
    # A dim veil behind the small text keeps it readable over the glow.
    veil = np.clip(1 - np.maximum(np.abs(x - 160) / 150, np.abs(y - 142) / 96) ** 6, 0, 1)
    image = raster.over(image, raster.rgb("#020618"), veil * 0.55)

    head_face = text.font(text.SANS_BOLD, 30)
    heading = text.draw((W, H), "CREDITS", head_face, centre=(160, 24))
    image = raster.over(image, raster.rgb("#D8E6FF"), _glow(heading, 1.5, 2.0, 1.8) * 0.9)
    image = raster.over(image, _glyph_gradient(heading, [(0, raster.rgb("#1A2450")), (1, raster.rgb("#050818"))]), heading)

    faces = {"heading": text.font(text.SANS_BOLD, 9), "name": text.font(text.SANS, 9), "text": text.font(text.SANS, 9)}
    colours = {"heading": raster.rgb("#9EC8FF"), "name": raster.rgb("#F4F8FF"), "text": raster.rgb("#E0EAFF")}
    cursor = 50
    for kind, line in CREDIT_LINES:
        if kind == "gap":
            cursor += 7
            continue
        if kind == "heading" and cursor > 50:
            cursor += 2
        mask = text.draw((W, H), line, faces[kind], left_top=(0, cursor))
        cols = np.where(mask.max(axis=0) > 0)[0]
        mask = raster.shift(mask, int(round(160 - (cols[0] + cols[-1] + 1) / 2.0)), 0)
        image = raster.over(image, raster.rgb("#000410"), raster.shift(mask, 1, 1) * 0.8)
        image = raster.over(image, colours[kind], mask)
        cursor += 11
    return xpm.from_rgb(raster.to_bytes(image))


# ---- Banners ------------------------------------------------------------------------

COPPER_TO_GOLD = [(0.0, raster.rgb("#FFF0A0")), (0.3, raster.rgb("#F5C542")),
                  (0.65, raster.rgb("#C87533")), (1.0, raster.rgb("#7A3A12"))]
OUTLINE = raster.rgb("#1C0C04")


def _metal(masks, outline, stops):
    height, width = masks[0].shape
    colour = np.zeros((height, width, 3))
    coverage = np.zeros((height, width))
    for mask in masks:
        ring = raster.dilate(mask, outline)
        colour = raster.over(colour, OUTLINE, ring)
        colour = raster.over(colour, _glyph_gradient(mask, stops), mask)
        coverage = np.maximum(coverage, ring)
    return _fill_pinholes(colour, coverage)


PINHOLE = 9  # enclosed see-through areas smaller than this many pixels are filled


def _fill_pinholes(colour, coverage):
    """Closes the tiny see-through holes that small letters leave inside their outline
    (a narrow counter of one or two pixels reads as a defect, not as a shape)."""
    clear = coverage < 0.5
    height, width = clear.shape
    seen = np.zeros_like(clear)
    for y0, x0 in zip(*np.nonzero(clear)):
        if seen[y0, x0]:
            continue
        seen[y0, x0] = True
        area, stack, enclosed = [], [(y0, x0)], True
        while stack:
            y, x = stack.pop()
            area.append((y, x))
            enclosed &= 0 < y < height - 1 and 0 < x < width - 1
            for ny, nx in ((y + 1, x), (y - 1, x), (y, x + 1), (y, x - 1)):
                if 0 <= ny < height and 0 <= nx < width and clear[ny, nx] and not seen[ny, nx]:
                    seen[ny, nx] = True
                    stack.append((ny, nx))
        if enclosed and len(area) < PINHOLE:
            for y, x in area:
                colour[y, x], coverage[y, x] = OUTLINE, 1.0
    return colour, coverage


def _rounded_panel(size, left, top, right, bottom, radius, supersample=4):
    """Coverage of a panel with round corners, and the distance of each pixel inside
    its outline (negative outside), averaged over the pixel."""
    x, y = raster.sample_grid(*size, supersample=supersample)
    qx = np.clip(x, left + radius, right - radius)
    qy = np.clip(y, top + radius, bottom - radius)
    inset = radius - np.hypot(x - qx, y - qy)
    inset = np.minimum(inset, np.minimum(np.minimum(x - left, right - x), np.minimum(y - top, bottom - y)))
    return raster.downsample((inset >= 0).astype(np.float64), supersample), inset, supersample


# One style for the three banners: a dark copper plate with round corners and a thin
# gold frame, carrying the words in the same copper-to-gold letters with a dark
# outline, so that the board does not show between them.
BANNER_FACE = text.SANS_CONDENSED_BOLD
PLATE = [(0.0, raster.rgb("#3C1609")), (1.0, raster.rgb("#140603"))]
PLATE_RADIUS = 8.0
FRAME_WIDTH = 1.6


# The first line of every banner is set at one size, so all three share one cap
# height; it is the size at which GAME FINISHED, set a pixel tighter than the font
# sets it, keeps 16 pixels clear between its letters and the frame.
FIRST_LINE_SIZE = 13


def _banner(size, plate_box, lines):
    """A banner of the given (width, height): the plate inside plate_box (left, top,
    right, bottom) and lines of (text, centre, font size, tracking), drawn at 1x."""
    inside, inset, ss = _rounded_panel(size, *plate_box, PLATE_RADIUS)
    frame = raster.downsample(((inset >= 0) & (inset < FRAME_WIDTH)).astype(np.float64), ss)
    plate = raster.vertical_gradient(size[1], PLATE)[:, None, :] * np.ones((1, size[0], 1))
    shade = raster.downsample(np.clip(1 - inset / 5.0, 0, 1), ss)
    plate = raster.over(plate, raster.rgb("#000000"), shade * 0.6)
    rim = _glyph_gradient(np.ones(size[::-1]), COPPER_TO_GOLD[:3])
    colour = raster.over(plate, rim, np.clip(frame * 1.3, 0, 1))
    masks = [text.draw_tracked(size, line, text.font(BANNER_FACE, points), centre, tracking)
             for line, centre, points, tracking in lines]
    letters, cover = _metal(masks, 1.5, COPPER_TO_GOLD)
    colour = raster.over(colour, letters, cover)
    return xpm.from_rgba(raster.rgba_bytes(colour, inside))


def time_up_banner():
    """The warning: a small first line over a large second one."""
    return _banner((120, 50), (1.0, 1.0, 119.0, 49.0),
                   [("TIME`S", (60, 12), FIRST_LINE_SIZE, 0), ("UP!!!", (60, 33), 24, 0)])


# The two 140 x 70 banners leave the top pixel row and two columns at each side free.
WIDE_PLATE = (2.0, 1.0, 138.0, 70.0)


def level_done_banner():
    return _banner((140, 70), WIDE_PLATE,
                   [("LEVEL", (70, 18), FIRST_LINE_SIZE, 0), ("DONE", (70, 44), 32, 0)])


def game_finished_banner():
    """The end of the game in two lines, each set a pixel tight so it keeps clear of
    the frame at a size that reads."""
    return _banner((140, 70), WIDE_PLATE,
                   [("GAME FINISHED", (69.5, 28), FIRST_LINE_SIZE, -0.5), ("CONGRATULATIONS", (69.5, 44), 10, -0.5)])
