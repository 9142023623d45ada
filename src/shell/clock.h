#pragma once
// The game's clock and held keys, the two things a frame reads from the platform.
// The game reads SDL's tick counter and keyboard state (and the gamepad's held
// directions); a test puts its own clock and keyboard in.

#include <SDL/SDL.h>

#include "shell/gamepad.h"

namespace kulibrix {

extern Uint32 (*tickSource)();
extern Uint8* (*keyStateSource)(int* count);

// Milliseconds since SDL_Init. A stamp of 0 means none, so the one millisecond in 49.7
// days at which the counter passes 0 is read as 1: an activity starting then still runs.
inline Uint32 now() {
    const Uint32 tick = tickSource();
    return tick != 0 ? tick : 1;
}

// A running activity is a stamp holding its start tick, 0 meaning none. Durations are
// unsigned 32-bit differences, so they stay right when the counter wraps.
inline Uint32 since(Uint32 stamp) { return now() - stamp; }

// A key is held on the keyboard or, for an arrow, on the gamepad.
inline bool isHeld(SDLKey key) { return keyStateSource(nullptr)[key] != 0 || gamepad::holds(key); }

}  // namespace kulibrix
