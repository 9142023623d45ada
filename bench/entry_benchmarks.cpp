// Entering a level and leaving it again, beside a reference that decodes and frees the
// same pictures (recorded from the game's own entry) and does nothing else.
#include <SDL/SDL_image.h>
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench_session.h"
#include "benchmarks.h"
#include "play/play_screen.h"
#include "sdl_call_recorder.h"
#include "shell/screen_machine.h"

namespace kulibrix::bench {

namespace {

constexpr int EntryLevelIndex = 0;

void reportCallsPerIteration(benchmark::State& state, const CallCounts& before) {
    const CallCounts after = callCounts();
    state.counters["decodes"] = benchmark::Counter(static_cast<double>(after.decodes - before.decodes),
                                                   benchmark::Counter::kAvgIterations);
    state.counters["frees"] =
        benchmark::Counter(static_cast<double>(after.frees - before.frees), benchmark::Counter::kAvgIterations);
}

// The play screen without its pictures, as changeScreen leaves it just before an entry.
void leavePlay() {
    showPlay(EntryLevelIndex);
    leaveScreen(screen());
}

void levelEntry(benchmark::State& state) {
    leavePlay();
    const CallCounts calls = callCounts();
    for (auto _ : state) {
        if (play_screen::enter(screen(), EntryLevelIndex) != -1) {
            state.SkipWithError("the level could not be entered");
            break;
        }
        play_screen::leave(screen());
    }
    reportCallsPerIteration(state, calls);
    play_screen::enter(screen(), EntryLevelIndex);
}

void levelEntryReference(benchmark::State& state) {
    leavePlay();
    startRecording();
    play_screen::enter(screen(), EntryLevelIndex);
    stopRecording();
    play_screen::leave(screen());
    const std::vector<char**> pictures(recordedDecodes().begin(), recordedDecodes().end());
    std::vector<SDL_Surface*> made(pictures.size(), nullptr);

    const CallCounts calls = callCounts();
    for (auto _ : state) {
        for (std::size_t i = 0; i < pictures.size(); ++i) made[i] = IMG_ReadXPMFromArray(pictures[i]);
        for (SDL_Surface* surface : made) SDL_FreeSurface(surface);
    }
    reportCallsPerIteration(state, calls);
    play_screen::enter(screen(), EntryLevelIndex);
}

}  // namespace

void registerEntryBenchmarks() { registerWithReference("level_entry/level_1", levelEntry, levelEntryReference); }

}  // namespace kulibrix::bench
