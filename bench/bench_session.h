#pragma once
// The game as the benchmarks see it: SDL on the dummy drivers with the game's own
// 320x240x16 screen, a clock that stands still and a keyboard with no key held, so
// that frame after frame the game stays where it is.

#include <SDL/SDL.h>

namespace kulibrix::bench {

// The tick the clock stands at; not 0, since 0 means "no stamp".
constexpr Uint32 SteadyTick = 10'000;

// Starts SDL's video and sets the game's video mode; false when that fails.
// The caller has chosen the dummy drivers already.
bool openSession();
void closeSession();

SDL_Surface* screen();

// Brings the game to the menu, or to a freshly entered level, through its own
// screen machine.
void showMenu();
void showPlay(int levelIndex);

}  // namespace kulibrix::bench
