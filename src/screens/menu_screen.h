#pragma once
// The main menu: four entries, UP and DOWN move the highlight, left CTRL or left ALT
// confirm, ESC exits, RETURN switches the tune.

#include <SDL/SDL.h>

namespace kulibrix::menu_screen {

constexpr int EntryCount = 4;  // Start Game, Enter Password, Credits, Exit

extern int menuSelection;
extern SDL_Surface* background;      // MenuBackground
extern SDL_Surface* highlightSheet;  // MenuHighlightSheet

// Entry i's row of the highlight sheet, and the box on the screen where it goes.
constexpr SDL_Rect highlightSourceRect(int entry) { return {0, static_cast<Sint16>(30 * entry), 195, 30}; }
constexpr SDL_Rect highlightTargetRect(int entry) { return {65, static_cast<Sint16>(90 + 30 * entry), 195, 30}; }

int enter(SDL_Surface* screen, int argument);
int leave(SDL_Surface* screen);
int draw(SDL_Surface* screen);
int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol);

}  // namespace kulibrix::menu_screen
