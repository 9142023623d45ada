// Stands in for the game behind the launcher: linked against SDL 1.2 like the game, so
// the launcher sees the same library, it writes where it was started and the
// environment the launcher prepared to $PROBE_REPORT, then exits with $PROBE_STATUS.
// Each start adds a line to $PROBE_RUNS. With PROBE_NO_SOUND set it fails as the game
// does without a sound device (unless SDL_AUDIODRIVER is dummy; with PROBE_NO_SOUND=always
// even then); with PROBE_WAIT set it waits for SIGTERM, SIGINT, SIGHUP or SIGQUIT first.
// PROBE_CHATTER is written on standard error first, as the sound libraries complain
// while a game looks for a sound device (not in a silent start).
#include <SDL/SDL.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace {

volatile std::sig_atomic_t caught = 0;

void catchSignal(int signal) { caught = signal; }

const char* disposition(int signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler == SIG_IGN ? "ignored" : "default";
}

}  // namespace

int main(int argc, char** argv) {
    const char* report = std::getenv("PROBE_REPORT");
    if (report == nullptr) return 99;
    if (const char* runs = std::getenv("PROBE_RUNS")) std::ofstream(runs, std::ios::app) << "run\n";

    const std::string_view noSound = std::getenv("PROBE_NO_SOUND") != nullptr ? std::getenv("PROBE_NO_SOUND") : "";
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool silent = driver != nullptr && std::strcmp(driver, "dummy") == 0;
    const char* chatter = std::getenv("PROBE_CHATTER");
    if (chatter != nullptr && !silent) std::fprintf(stderr, "%s\n", chatter);
    if (noSound == "always" || (!noSound.empty() && !silent)) {
        std::printf("Unable to initialize audio: No available audio device\n");
        return 1;
    }

    std::ofstream out(report);
    char cwd[PATH_MAX];
    out << "cwd=" << (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?") << '\n';
    out << "args=";
    for (int i = 1; i < argc; ++i) out << (i > 1 ? " " : "") << argv[i];
    out << '\n';
    for (const char* name : {"SDL12COMPAT_WINDOW_SCALING", "SDL12COMPAT_SCALE_METHOD",
                             "SDL12COMPAT_SYNC_TO_VBLANK", "SDL_AUDIODRIVER", "LD_PRELOAD", "KULIBRIX_GAMEPAD",
                             "SDL12COMPAT_USE_GAME_CONTROLLERS", "SDL_GAMECONTROLLER_USE_BUTTON_LABELS"}) {
        const char* value = std::getenv(name);
        out << name << '=' << (value != nullptr ? value : "(unset)") << '\n';
    }
    out << "SIGINT=" << disposition(SIGINT) << "\nSIGQUIT=" << disposition(SIGQUIT) << '\n';
    const SDL_version* sdl = SDL_Linked_Version();
    out << "sdl=" << int(sdl->major) << '.' << int(sdl->minor) << '.' << int(sdl->patch) << '\n';
    std::printf("probe: played\n");

    if (std::getenv("PROBE_WAIT") != nullptr) {
        // Blocked until sigsuspend, so a signal sent once "waiting" is seen is never missed.
        sigset_t waited, unblocked;
        sigemptyset(&waited);
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            std::signal(signal, catchSignal);
            sigaddset(&waited, signal);
        }
        sigprocmask(SIG_BLOCK, &waited, &unblocked);
        out << "pid=" << getpid() << "\nwaiting=yes" << std::endl;
        while (caught == 0) sigsuspend(&unblocked);
        out << "signal=" << int(caught) << '\n';
    }
    const char* status = std::getenv("PROBE_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
