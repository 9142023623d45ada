// Stands in for the game behind the launcher: linked against SDL 1.2 like the game, so
// the launcher sees the same library, it writes where it was started and the
// environment the launcher prepared to $PROBE_REPORT, then exits with $PROBE_STATUS.
#include <SDL/SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

int main() {
    const char* report = std::getenv("PROBE_REPORT");
    if (report == nullptr) return 99;
    std::ofstream out(report);
    char cwd[PATH_MAX];
    out << "cwd=" << (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?") << '\n';
    for (const char* name : {"SDL12COMPAT_WINDOW_SCALING", "SDL12COMPAT_SCALE_METHOD", "LD_PRELOAD", "KULIBRIX_GAMEPAD",
                             "SDL12COMPAT_USE_GAME_CONTROLLERS", "SDL_GAMECONTROLLER_USE_BUTTON_LABELS"}) {
        const char* value = std::getenv(name);
        out << name << '=' << (value != nullptr ? value : "(unset)") << '\n';
    }
    const SDL_version* sdl = SDL_Linked_Version();
    out << "sdl=" << int(sdl->major) << '.' << int(sdl->minor) << '.' << int(sdl->patch) << '\n';
    const char* status = std::getenv("PROBE_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
