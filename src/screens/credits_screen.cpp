#include "screens/credits_screen.h"

#include "assets/pictures.h"
#include "screens/picture_screen.h"

namespace kulibrix::credits_screen {

SDL_Surface* picture = nullptr;

int enter(SDL_Surface* /*screen*/, int /*argument*/) {
    return picture_screen::enter(picture, xpm::CreditsPicture);
}
int leave(SDL_Surface* /*screen*/) { return picture_screen::leave(picture); }
int draw(SDL_Surface* screen) { return picture_screen::draw(screen, picture); }
int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol) { return picture_screen::key(screen, pressed, symbol); }

}  // namespace kulibrix::credits_screen
