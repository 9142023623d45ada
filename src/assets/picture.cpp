#include "assets/picture.h"

#include <SDL/SDL_image.h>

namespace kulibrix {

SDL_Surface* makePicture(const char* const* xpmLines) {
    // The reader only reads the lines; its interface predates const.
    return IMG_ReadXPMFromArray(const_cast<char**>(xpmLines));
}

void freePicture(SDL_Surface*& picture) {
    if (picture != nullptr) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
}

}  // namespace kulibrix
