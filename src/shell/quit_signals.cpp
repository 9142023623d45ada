#include "shell/quit_signals.h"

#include <SDL/SDL.h>

#include <csignal>
#include <initializer_list>

#include <signal.h>

namespace kulibrix {

namespace {

volatile std::sig_atomic_t quitSignalArrived = 0;

extern "C" void noteQuitSignal(int /*signal*/) { quitSignalArrived = 1; }

void catchUnlessIgnored(int signal) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void catchQuitSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) catchUnlessIgnored(signal);
}

void ignoreClosedPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

void queueQuitAfterSignal() {
    if (quitSignalArrived == 0) return;
    quitSignalArrived = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace kulibrix
