#pragma once
// Which screen is active, and the only way from one screen to the next.

#include <SDL/SDL.h>

namespace kulibrix {

enum class ScreenState : int { Boot = 0, Title = 1, Menu = 2, Play = 3, Credits = 4 };

// Written only by changeScreen.
extern ScreenState screenState;

// The four operations of a screen; each returns -1 for done, 0 for failure.
struct ScreenHandlers {
    int (*enter)(SDL_Surface* screen, int argument);
    int (*leave)(SDL_Surface* screen);
    int (*draw)(SDL_Surface* screen);
    int (*key)(SDL_Surface* screen, Uint8 pressed, SDLKey symbol);
};

// The Menu's arguments: its highlighted entry.
constexpr int StartGameChoice = 0;
constexpr int ResumeChoice = 1;
constexpr int CreditsChoice = 2;
constexpr int ExitChoice = 3;
// The play screen's argument for "back to the menu"; any other is a level index.
constexpr int BackToMenu = -1;

// Leaves the active screen, picks the next from the active state and the argument,
// stores it and enters it. Returns once the new screen has been entered.
int changeScreen(SDL_Surface* screen, int argument);

// The active screen's key, draw (followed by a flip) and leave operations;
// nothing at all while the state is Boot.
int dispatchKey(SDL_Surface* screen, Uint8 pressed, SDLKey symbol);
int drawScreen(SDL_Surface* screen);
int leaveScreen(SDL_Surface* screen);

// The active screen's draw alone, for a loop that decides about the flip itself; false,
// with nothing drawn, while the state is Boot.
bool drawActiveScreen(SDL_Surface* screen);

}  // namespace kulibrix
