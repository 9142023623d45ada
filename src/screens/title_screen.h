#pragma once
// The title screen: TitlePicture until SPACE, RETURN, ESC, left CTRL or left ALT.

#include <SDL/SDL.h>

namespace kulibrix::title_screen {

extern SDL_Surface* picture;

int enter(SDL_Surface* screen, int argument);
int leave(SDL_Surface* screen);
int draw(SDL_Surface* screen);
int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol);

}  // namespace kulibrix::title_screen
