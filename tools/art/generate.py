#!/usr/bin/python3
"""Draws the twelve built-in pictures into src/assets/pictures/, a contact sheet, and the
desktop icons into packaging/icons/."""
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contact  # noqa: E402
import icons  # noqa: E402
import measure  # noqa: E402
import screen  # noqa: E402
import screens  # noqa: E402
import sprites  # noqa: E402
import xpm  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "src", "assets", "pictures")


def snake(name):
    return "".join("_" + c.lower() if c.isupper() else c for c in name).lstrip("_")


def write_sources(pics):
    os.makedirs(OUT, exist_ok=True)
    for name, (picture, cpp) in pics.items():
        path = os.path.join(OUT, snake(name) + ".cpp")
        with open(path, "w", newline="\n") as f:
            f.write(xpm.cpp_source(name, picture, cpp))


def pictures():
    """Every picture as (indexed picture, characters per pixel), by its C++ name."""
    menu, highlight = screens.menu_pictures()
    return {
        "TitlePicture": (screens.title_picture(), 2),
        "MenuBackground": (menu, 2),
        "MenuHighlightSheet": (highlight, 2),
        "CreditsPicture": (screens.credits_picture(), 2),
        "PlayBackground": (screens.play_background(), 2),
        "TileSheet": (xpm.from_rgba(sprites.tile_sheet()), 2),
        "PlayerSheet": (xpm.from_rgba(sprites.player_sheet()), 2),
        "ClockIcon": (xpm.from_rgba(sprites.clock_icon()), 2),
        "DigitSheet": (xpm.from_rgba(sprites.digit_sheet(), 64), 1),
        "TimeUpBanner": (screens.time_up_banner(), 2),
        "LevelDoneBanner": (screens.level_done_banner(), 2),
        "GameFinishedBanner": (screens.game_finished_banner(), 2),
    }


def as_on_screen(picture):
    rgba = picture.rgba()
    rgba[..., :3] = screen.to_screen(rgba[..., :3])
    return rgba


def main():
    made = pictures()
    write_sources(made)
    contact.write(os.path.join(ROOT, "docs", "contact_sheet.png"),
                  {name: as_on_screen(picture) for name, (picture, _) in made.items()})
    icons.write(os.path.join(ROOT, "packaging", "icons"))
    contact.write_balls_and_icons(os.path.join(ROOT, "docs", "balls_and_icons.png"),
                                  as_on_screen(made["TileSheet"][0]), as_on_screen(made["PlayBackground"][0])[..., :3],
                                  icons.icons())
    measure.report()


if __name__ == "__main__":
    main()
