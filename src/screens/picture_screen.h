#pragma once
// A screen that shows one full-screen picture until a confirm or cancel key leads
// to the menu. The title and the credits screens are two of these.

#include <SDL/SDL.h>

namespace kulibrix::picture_screen {

int enter(SDL_Surface*& picture, const char* const* xpmLines);
int leave(SDL_Surface*& picture);
int draw(SDL_Surface* screen, SDL_Surface* picture);
int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol);

}  // namespace kulibrix::picture_screen
