#include "picture_failure.h"

#include <SDL/SDL_image.h>
#include <dlfcn.h>

namespace kulibrix::testing_support {

namespace {

const char* const* failingPicture = nullptr;

using Reader = SDL_Surface* (*)(char**);

// SDL_image's own reader. The linker may drop the library from the binary's needs, as
// nothing else of it is called, so it is opened by name when it is not already loaded.
Reader sdlImageReader() {
    void* symbol = dlsym(RTLD_NEXT, "IMG_ReadXPMFromArray");
    if (symbol == nullptr) {
        void* library = dlopen("libSDL_image-1.2.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) symbol = dlsym(library, "IMG_ReadXPMFromArray");
    }
    return reinterpret_cast<Reader>(symbol);
}

}  // namespace

void failReadingPicture(const char* const* xpmLines) { failingPicture = xpmLines; }

}  // namespace kulibrix::testing_support

// Defined by the test binary, so that the game's calls reach this one first.
SDL_Surface* IMG_ReadXPMFromArray(char** xpm) {
    static const auto reader = kulibrix::testing_support::sdlImageReader();
    if (reader == nullptr || (xpm != nullptr && xpm == kulibrix::testing_support::failingPicture)) {
        SDL_SetError(reader == nullptr ? "SDL_image not found" : "picture made to fail by the test");
        return nullptr;
    }
    return reader(xpm);
}
