// Preloaded into the game to count the frames it shows: it stands in for SDL_Flip,
// passes each call on to the SDL 1.2 loaded after it, and after each writes a line
// "FRAMES MILLISECONDS" (frames flipped so far, on a monotonic clock) to
// $FRAME_COUNT_FILE, so a test can count the frames presented between two moments.
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using FlipFunction = int (*)(SDL_Surface*);

long long nowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

}  // namespace

extern "C" int SDL_Flip(SDL_Surface* screen) {
    static const auto next = reinterpret_cast<FlipFunction>(dlsym(RTLD_NEXT, "SDL_Flip"));
    static const int file = [] {
        const char* name = std::getenv("FRAME_COUNT_FILE");
        return name != nullptr ? open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    static long long frames = 0;

    const int result = next != nullptr ? next(screen) : -1;
    ++frames;
    if (file >= 0) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%lld %lld\n", frames, nowMilliseconds());
        [[maybe_unused]] const ssize_t written = write(file, line, static_cast<size_t>(length));
    }
    return result;
}
