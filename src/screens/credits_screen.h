#pragma once
// The credits screen: CreditsPicture until SPACE, RETURN, ESC, left CTRL or left ALT.

#include <SDL/SDL.h>

namespace kulibrix::credits_screen {

extern SDL_Surface* picture;

int enter(SDL_Surface* screen, int argument);
int leave(SDL_Surface* screen);
int draw(SDL_Surface* screen);
int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol);

}  // namespace kulibrix::credits_screen
