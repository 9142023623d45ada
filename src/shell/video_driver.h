#pragma once
// Whether the video driver SDL 1.2 landed on can show the game to a player. Without a
// display SDL falls back to drivers that draw text, or (sdl12-compat over SDL 2) to
// drivers that draw where no one looks: the game would run unseen and deaf to keys.

namespace kulibrix {

enum class DriverSight {
    Seen,      // a screen or a window, or a driver the player asked for by name
    TextOnly,  // a text-mode driver, which cannot show the game even when asked for
    Unseen,    // draws nowhere, and the player did not ask for it
};

// driver: SDL's name for the driver in use; chosen: SDL_VIDEODRIVER as the player
// set it (one name or a comma-separated list), or null.
DriverSight judgeVideoDriver(const char* driver, const char* chosen);

// The start of every line that says why the game cannot be shown.
constexpr const char* CannotShowGame = "Kulibrix: cannot show the game: ";

// What the player can do instead, for the line that refuses a driver.
constexpr const char* VideoDriverAdvice =
    "set DISPLAY to an X display, run it on a KMS/DRM screen you may open, or on classic SDL 1.2's frame buffer "
    "(see the README)";

}  // namespace kulibrix
