// Developer tool: how many passes of the main loop the game makes per second on the
// play screen, where nothing limits the frame rate.
//   kulibrix_fps [SECONDS [LEVEL]]   (default: 10 seconds on level 1)
// Starts up as the game does (SDL, master volume, video mode, audio, sounds, progress
// file, title, tune), goes through the menu to the level and then runs passes of the
// main loop for SECONDS by SDL's clock with no key held: drain the event queue, draw
// one frame, flip. Prints the passes per second and the peak resident memory.
// Run it from a scratch directory that holds a copy of data/: like the game it opens
// data/password.ini there and writes the settings file "config" when it ends.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "play/level_record.h"
#include "play/play_context.h"
#include "shell/app.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace {

using namespace kulibrix;

// Peak resident set size so far, in KiB, as the kernel keeps it; -1 when unknown.
long peakResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return kib;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int levelNumber = argc > 2 ? std::atoi(argv[2]) : 1;
    if (seconds <= 0 || levelNumber < 1 || levelNumber > LevelCount) {
        std::fprintf(stderr, "usage: %s [SECONDS [LEVEL 1-%d]]\n", argv[0], LevelCount);
        return EXIT_FAILURE;
    }

    SDL_Surface* screen = startUp();  // as the game starts: up to the title and the tune
    if (screen == nullptr) return EXIT_FAILURE;
    walkToLevel(screen, levelNumber - 1);

    const Uint32 duration = static_cast<Uint32>(seconds * 1000.0);
    const Uint32 start = SDL_GetTicks();
    long passes = 0;
    Uint32 elapsed = 0;
    while (elapsed < duration && runMainLoopPass(screen)) {
        ++passes;
        elapsed = SDL_GetTicks() - start;
    }

    const bool stillOnTheLevel =
        screenState == ScreenState::Play && play.level.levelNumber == levelNumber && play.timeUpTick == 0;
    std::printf("level %d: %ld passes in %.3f s = %.0f frames per second%s\n", levelNumber, passes,
                elapsed / 1000.0, passes * 1000.0 / (elapsed > 0 ? elapsed : 1),
                stillOnTheLevel ? "" : " (the level did not stay as entered)");
    std::printf("peak resident memory: %ld KiB\n", peakResidentKiB());

    shutDown(screen);
    return EXIT_SUCCESS;
}
