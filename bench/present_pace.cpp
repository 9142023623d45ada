// Developer tool: what the game's desktop loop presents and what it costs, on a real
// display.
//   kulibrix_present_pace title|walk [SECONDS]   (default 10)
// Starts up as the game does, then either stays on the still title (title) or, on
// level 1, walks the robot to and fro along its open row with a held arrow, 1.2 s each
// way (walk), and runs the game's own desktop loop (runMainLoop) for SECONDS of the
// steady clock. Prints the frames presented a second, the intervals between them
// (median, 1st and 99th percentile) and the CPU time the process took, per 10 s.
// Linked with --wrap=SDL_Flip to see each present. Run it from a scratch directory that
// holds a copy of data/, as kulibrix_fps.
#include <SDL/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/app.h"
#include "shell/clock.h"
#include "shell/frame_pace.h"
#include "shell/walk_to_level.h"

namespace {

using namespace kulibrix;

constexpr std::size_t MostPresents = 1 << 20;
constexpr std::uint64_t RefreshMicros = 16667;  // 60 Hz
std::array<std::uint64_t, MostPresents> presents{};
std::size_t presentCount = 0;
std::uint64_t endAt = 0;

// Asks the loop to end once the time is over, from the places the loop passes through.
void endWhenOver() {
    static bool asked = false;
    if (asked || frame_pace::steadyMicros() < endAt) return;
    asked = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void (*realSleep)(std::uint64_t) = nullptr;
void sleepAndWatch(std::uint64_t deadline) {
    realSleep(deadline);
    endWhenOver();
}

// Left for 1.2 s, then right for 1.2 s: on level 1's open row the robot never meets a wall.
std::array<Uint8, SDLK_LAST> held{};
Uint8* walkingKeys(int* count) {
    if (count != nullptr) *count = SDLK_LAST;
    const bool left = SDL_GetTicks() / 1200 % 2 == 0;
    held[SDLK_LEFT] = left ? 1 : 0;
    held[SDLK_RIGHT] = left ? 0 : 1;
    return held.data();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<std::uint64_t>& values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return static_cast<double>(values[at]) / 1000.0;
}

}  // namespace

extern "C" int __real_SDL_Flip(SDL_Surface* screen);
extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
    const int result = __real_SDL_Flip(screen);
    if (presentCount < presents.size()) presents[presentCount++] = frame_pace::steadyMicros();
    endWhenOver();
    return result;
}

int main(int argc, char** argv) {
    const bool walk = argc > 1 && std::strcmp(argv[1], "walk") == 0;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    if (argc < 2 || (!walk && std::strcmp(argv[1], "title") != 0) || seconds <= 0) {
        std::fprintf(stderr, "usage: %s title|walk [SECONDS]\n", argv[0]);
        return EXIT_FAILURE;
    }
    SDL_Surface* screen = startUp();
    if (screen == nullptr) return EXIT_FAILURE;
    if (walk) {
        walkToLevel(screen, 0);
        keyStateSource = walkingKeys;
    }
    realSleep = frame_pace::sleepUntilMicros;
    frame_pace::sleepUntilMicros = sleepAndWatch;

    const std::uint64_t start = frame_pace::steadyMicros();
    endAt = start + static_cast<std::uint64_t>(seconds * 1e6);
    const double cpuBefore = cpuSeconds();
    runMainLoop(screen);
    const double cpu = cpuSeconds() - cpuBefore;
    const double elapsed = static_cast<double>(frame_pace::steadyMicros() - start) / 1e6;

    std::vector<std::uint64_t> intervals;
    for (std::size_t i = 1; i < presentCount; ++i) intervals.push_back(presents[i] - presents[i - 1]);
    const double median = percentile(intervals, 0.5);
    const double low = percentile(intervals, 0.01);
    const double high = percentile(intervals, 0.99);
    // How many intervals are a whole number of 60 Hz refreshes, give or take 1 ms.
    std::size_t onRefresh = 0;
    for (const std::uint64_t interval : intervals) {
        const std::uint64_t refreshes = (interval + RefreshMicros / 2) / RefreshMicros;
        const std::uint64_t whole = refreshes * RefreshMicros;
        if (refreshes > 0 && (interval > whole ? interval - whole : whole - interval) <= 1000) ++onRefresh;
    }
    std::printf(
        "%s: %zu frames presented in %.2f s = %.1f a second; intervals median %.2f ms, 1st percentile %.2f ms, "
        "99th %.2f ms, %.1f %% a whole number of refreshes; CPU %.2f s per 10 s\n",
        walk ? "walk" : "title", presentCount, elapsed, static_cast<double>(presentCount) / elapsed, median, low,
        high,
        intervals.empty() ? 0.0 : 100.0 * static_cast<double>(onRefresh) / static_cast<double>(intervals.size()),
        cpu * 10.0 / elapsed);
    shutDown(screen);
    return EXIT_SUCCESS;
}
