/*
 * Holds the common behaviour of screens that show a single picture. The caller owns the surface
 * pointer and passes it to each call, so nothing is kept here between calls.
 */
#include "screens/picture_screen.h"

#include "assets/picture.h"
#include "shell/screen_machine.h"

namespace kulibrix::picture_screen {

namespace {

constexpr bool leadsToMenu(SDLKey symbol) {
    switch (symbol) {
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_ESCAPE:
        case SDLK_LCTRL:
        case SDLK_LALT:
            return true;
        default:
            return false;
    }
}

}  // namespace

int enter(SDL_Surface*& picture, const char* const* xpmLines) {
    // The parameter is a reference, so this sets the caller's own pointer, to null on failure.
    picture = makePicture(xpmLines);
    return picture != nullptr ? -1 : 0;
}

int leave(SDL_Surface*& picture) {
    freePicture(picture);
    return -1;
}

int draw(SDL_Surface* screen, SDL_Surface* picture) {
    // A picture that could not be made is skipped; the keys still work.
    if (picture != nullptr) SDL_BlitSurface(picture, nullptr, screen, nullptr);
    return -1;
}

int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol) {
    // Only the key-down counts; the release of the same key changes nothing.
    if (pressed == SDL_PRESSED && leadsToMenu(symbol)) changeScreen(screen, 0);
    return -1;
}

}  // namespace kulibrix::picture_screen
