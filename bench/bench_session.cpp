#include "bench_session.h"

#include <array>

#include "shell/app.h"
#include "shell/clock.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace kulibrix::bench {

namespace {

SDL_Surface* benchScreen = nullptr;
std::array<Uint8, SDLK_LAST> noKeysHeld{};

Uint32 steadyTicks() { return SteadyTick; }
Uint8* heldKeys(int* count) {
    if (count != nullptr) *count = static_cast<int>(noKeysHeld.size());
    return noKeysHeld.data();
}

}  // namespace

bool openSession() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
    benchScreen = initVideo();
    tickSource = steadyTicks;
    keyStateSource = heldKeys;
    return benchScreen != nullptr;
}

void closeSession() {
    leaveScreen(benchScreen);
    SDL_Quit();
}

SDL_Surface* screen() { return benchScreen; }

void showMenu() { walkToMenu(benchScreen); }

void showPlay(int levelIndex) { walkToLevel(benchScreen, levelIndex); }

}  // namespace kulibrix::bench
