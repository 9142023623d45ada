#include "picture_failure.h"

#include <SDL/SDL_image.h>
#include <dlfcn.h>

namespace kulibrix::testing_support {

namespace {
const char* const* failingPicture = nullptr;
}

void failReadingPicture(const char* const* xpmLines) { failingPicture = xpmLines; }

}  // namespace kulibrix::testing_support

// Defined by the test binary, so that the game's calls reach this one first.
SDL_Surface* IMG_ReadXPMFromArray(char** xpm) {
    using Reader = SDL_Surface* (*)(char**);
    static const auto sdlImageReader = reinterpret_cast<Reader>(dlsym(RTLD_NEXT, "IMG_ReadXPMFromArray"));
    if (xpm != nullptr && xpm == kulibrix::testing_support::failingPicture) {
        SDL_SetError("picture made to fail by the test");
        return nullptr;
    }
    return sdlImageReader(xpm);
}
