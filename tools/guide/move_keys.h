#pragma once
// The arrow key that plays each move letter of the solver's files (U, L, R, D), for
// whatever drives the play screen with held keys: the guide's replay and the tests.

#include <SDL/SDL.h>

namespace kulibrix {

constexpr SDLKey arrowKeyFor(char move) {
    switch (move) {
        case 'U':
            return SDLK_UP;
        case 'L':
            return SDLK_LEFT;
        case 'R':
            return SDLK_RIGHT;
        case 'D':
            return SDLK_DOWN;
        default:
            return SDLK_UNKNOWN;
    }
}

}  // namespace kulibrix
