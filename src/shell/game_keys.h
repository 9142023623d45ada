#pragma once
// The game's keys: which key does what, written once. The play screen's and the menu's
// key operations, the global keys, the pad's buttons and the soak name these; the
// README's key tables, the manual page's pad buttons, the credits picture's text and the
// browser page's touch buttons are checked against them by a test
// (tests/shell/game_keys_test.cpp).

#include <SDL/SDL_keysym.h>

namespace kulibrix::keys {

constexpr SDLKey Choose = SDLK_LCTRL;        // the menu's entry
constexpr SDLKey ChooseToo = SDLK_LALT;      // the same
constexpr SDLKey Back = SDLK_ESCAPE;         // play to the menu, the menu out of the game
constexpr SDLKey Restart = SDLK_SPACE;       // play: the level again
constexpr SDLKey Music = SDLK_RETURN;        // menu and play: the tune off and on
constexpr SDLKey VolumeDown = SDLK_TAB;      // everywhere
constexpr SDLKey VolumeUp = SDLK_BACKSPACE;  // everywhere
constexpr SDLKey FullScreen = SDLK_F4;       // everywhere

// One key's meaning in one place, as the README's key table says it: the screens
// (`where`), the key's name and what it does there.
struct KeyMeaning {
    SDLKey key;
    const char* name;
    const char* where;
    const char* does;
};

constexpr KeyMeaning KeyTable[] = {
    {VolumeDown, "TAB", "everywhere", "master volume down"},
    {VolumeUp, "BACKSPACE", "everywhere", "master volume down / up"},
    {FullScreen, "F4", "everywhere", "full screen"},
    {Choose, "left CTRL", "menu", "choose the entry"},
    {ChooseToo, "left ALT", "menu", "choose the entry"},
    {Back, "ESC", "menu", "leave the game"},
    {Music, "RETURN", "menu, play", "music off / on"},
    {Restart, "SPACE", "play", "restart the level"},
    {Back, "ESC", "play", "give up, back to the menu"},
};

// The pad's buttons that press a key: in SDL 2's game-controller layout, by button
// number (the d-pad's four are the arrows, the rest nothing), and on any other, raw,
// joystick. The pad's code builds its tables from these.
struct PadKey {
    int button;
    const char* name;
    SDLKey key;
};

constexpr PadKey ControllerKeys[] = {
    {0, "A (south)", Choose},
    {1, "B (east)", Back},
    {2, "X (west)", Restart},
    {3, "Y (north)", Music},
    {4, "BACK", Back},
    {6, "START", ChooseToo},
    {9, "left shoulder", VolumeDown},
    {10, "right shoulder", VolumeUp},
};

constexpr PadKey RawKeys[] = {{0, "button 0", Choose}, {1, "button 1", Back}};

}  // namespace kulibrix::keys
