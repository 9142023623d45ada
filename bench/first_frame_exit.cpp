// Preloaded into the game to time its start: the first SDL_Flip is passed on to the
// SDL 1.2 loaded after it, and then the process ends at once with status 0, so that the
// time a program takes from its start to its exit is the time to its first frame.
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int SDL_Flip(SDL_Surface* screen) {
    using FlipFunction = int (*)(SDL_Surface*);
    static const auto next = reinterpret_cast<FlipFunction>(dlsym(RTLD_NEXT, "SDL_Flip"));
    if (next != nullptr) next(screen);
    _exit(0);
}
