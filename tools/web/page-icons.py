#!/usr/bin/python3
"""Draws the web page's home-screen icons into src/web/page/: the desktop icons'
scene of the game's own tiles and robot, enlarged by whole numbers with nearest pixels,
on the page's background (a home screen shows no transparency)."""
import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'art'))
import icons  # noqa: E402
import sprites  # noqa: E402
from PIL import Image  # noqa: E402

BACKGROUND = (0x0b, 0x10, 0x30)  # the page's own, page.css
SIZES = {192: 5, 512: 14}        # icon size: enlargement of the 32-pixel scene


def main():
    scene = Image.fromarray(icons.scene(icons.PUSH, sprites.tile_sheet(), sprites.player_sheet()), 'RGBA')
    out = os.path.join(ROOT, 'src', 'web', 'page')
    for size, scale in SIZES.items():
        enlarged = scene.resize((scene.width * scale, scene.height * scale), Image.NEAREST)
        icon = Image.new('RGBA', (size, size), BACKGROUND + (255,))
        margin = (size - enlarged.width) // 2
        icon.alpha_composite(enlarged, (margin, margin))
        icon.convert('RGB').save(os.path.join(out, f'icon-{size}.png'), optimize=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
