// Developer tool: the bare SDL 1.2 loop a still title costs at the least when every
// pass is drawn and flipped, the yardstick for the game's own loop.
//   kulibrix_bare_loop [SECONDS]   (default 10)
// Sets the game's 320x240x16 software video mode, makes the title picture as the title
// screen does, and then, for SECONDS by SDL's clock, drains the event queue, blits the
// title onto the screen and flips, with nothing between the passes. Prints the passes a
// second.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "assets/picture.h"
#include "assets/pictures.h"
#include "shell/app.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [SECONDS]\n", argv[0]);
        return EXIT_FAILURE;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return EXIT_FAILURE;
    SDL_Surface* screen = kulibrix::initVideo();
    SDL_Surface* title = kulibrix::makePicture(kulibrix::xpm::TitlePicture);
    if (screen == nullptr || title == nullptr) return EXIT_FAILURE;

    const Uint32 duration = static_cast<Uint32>(seconds * 1000.0);
    const Uint32 start = SDL_GetTicks();
    long passes = 0;
    Uint32 elapsed = 0;
    SDL_Event event;
    while (elapsed < duration) {
        while (SDL_PollEvent(&event)) {
        }
        SDL_BlitSurface(title, nullptr, screen, nullptr);
        SDL_Flip(screen);
        ++passes;
        elapsed = SDL_GetTicks() - start;
    }
    std::printf("bare loop: %ld passes in %.3f s = %.0f a second\n", passes, elapsed / 1000.0,
                passes * 1000.0 / (elapsed > 0 ? elapsed : 1));
    kulibrix::freePicture(title);
    SDL_Quit();
    return EXIT_SUCCESS;
}
