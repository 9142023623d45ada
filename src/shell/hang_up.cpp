/*
 * Turns a hang-up into an SDL quit by way of one flag, which the handler sets and the main loop
 * polls.
 */
#include "shell/hang_up.h"

#include <SDL/SDL.h>

#include <csignal>

#include <signal.h>

namespace kulibrix {

namespace {

volatile std::sig_atomic_t hangUpArrived = 0;

extern "C" void noteHangUp(int /*signal*/) { hangUpArrived = 1; }

}  // namespace

void catchHangUp() {
    struct sigaction action {};
    if (sigaction(SIGHUP, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = noteHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

void queueQuitAfterHangUp() {
    if (hangUpArrived == 0) return;
    // Cleared before the push, so a signal landing in between is kept for the next call.
    hangUpArrived = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace kulibrix
