/*
 * Points the replaceable clock and keyboard hooks at SDL's functions.
 */
#include "shell/clock.h"

namespace kulibrix {

Uint32 (*tickSource)() = SDL_GetTicks;
Uint8* (*keyStateSource)(int* count) = SDL_GetKeyState;

}  // namespace kulibrix
