#include "shell/video_start_watch.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "shell/video_driver.h"

namespace kulibrix {

namespace {

bool videoStarting = false;

void sayVideoStartEndedGame() {
    if (!videoStarting) return;
    videoStarting = false;
    // SDL names its driver before it starts it.
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) std::snprintf(driver, sizeof driver, "SDL chose");
    std::fprintf(stderr, "%sthe video driver %s ended the game as it started; %s\n", CannotShowGame, driver,
                 VideoDriverAdvice);
}

}  // namespace

void watchVideoStart() {
    static const bool registered = std::atexit(sayVideoStartEndedGame) == 0;
    videoStarting = registered;
}

void endVideoStartWatch() { videoStarting = false; }

}  // namespace kulibrix
