#pragma once
// The player's way through the screen machine, for the tests, the tools and the
// benchmarks that need the game on a given screen: the game itself never walks.

#include <SDL/SDL.h>

namespace kulibrix {

// From any state to a freshly entered menu: Boot through the title; the title and the
// credits by their key; Play by giving up; a menu already shown stays as it is.
// Returns -1 once the menu is the screen.
int walkToMenu(SDL_Surface* screen);

// To a freshly entered level, by index: from Play straight on, as a completion goes;
// from any other state through the menu's Start Game to level 1, then on from there.
// Returns -1 once the play screen holds that level, 0 when the machine ended elsewhere.
int walkToLevel(SDL_Surface* screen, int levelIndex);

}  // namespace kulibrix
