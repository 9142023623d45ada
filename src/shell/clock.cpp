#include "shell/clock.h"

#include <csignal>

#include <signal.h>

namespace kulibrix {

Uint32 (*platformTicks)() = SDL_GetTicks;
Uint32 (*tickSource)() = gameTicks;
Uint8* (*keyStateSource)(int* count) = SDL_GetKeyState;
StopClock gameClock;

namespace {

volatile std::sig_atomic_t continueArrived = 0;

extern "C" void noteContinue(int /*signal*/) { continueArrived = 1; }

}  // namespace

Uint32 runningTime(StopClock& clock, Uint32 ticks, bool continued) {
    const Uint32 gap = ticks - clock.lastTicks;
    if (clock.started && (continued || gap > LongestFrameGap)) clock.stoppedTotal += gap;
    clock.started = true;
    clock.lastTicks = ticks;
    return ticks - clock.stoppedTotal;
}

Uint32 gameTicks() {
    const bool continued = continueArrived != 0;
    continueArrived = 0;
    return runningTime(gameClock, platformTicks(), continued);
}

void followContinues() {
    struct sigaction action {};
    action.sa_handler = noteContinue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
}

}  // namespace kulibrix
