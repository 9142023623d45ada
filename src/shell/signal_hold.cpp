#include "shell/signal_hold.h"

#include <pthread.h>
#include <signal.h>

namespace kulibrix {

void holdSignalsUntilExit() {
    sigset_t held;
    sigfillset(&held);
    // A fault held back would be undefined; the kernel ends the process on it anyway.
    constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
    for (const int fault : Faults) sigdelset(&held, fault);
    // SDL's own threads hold these signals already, so this thread is the one that
    // would take them.
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

}  // namespace kulibrix
