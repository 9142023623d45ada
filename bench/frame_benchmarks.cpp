// One frame of the play screen and of the menu, each beside a reference that makes the
// very same SDL_BlitSurface calls (recorded from the game's own frame) and nothing else.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench_session.h"
#include "benchmarks.h"
#include "play/level_table.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "screens/menu_screen.h"
#include "sdl_call_recorder.h"
#include "shell/screen_machine.h"

namespace kulibrix::bench {

namespace {

using DrawOperation = int (*)(SDL_Surface* screen);

// ---- What a frame could change; a steady frame changes none of it, nor its picture.
struct GameSnapshot {
    ScreenState state;
    LevelRecord level;
    Uint32 stamps[5];
    int menuSelection;
};

GameSnapshot snapshotGame() {
    return {screenState,
            play.level,
            {play.levelStartTick, play.stepTick, play.vanishTick, play.timeUpTick, play.levelDoneTick},
            menu_screen::menuSelection};
}

bool sameGame(const GameSnapshot& a, const GameSnapshot& b) {
    // The level is compared byte for byte, so one changed cell is enough to count as a difference.
    return a.state == b.state && std::memcmp(&a.level, &b.level, sizeof a.level) == 0 &&
           std::equal(std::begin(a.stamps), std::end(a.stamps), std::begin(b.stamps)) &&
           a.menuSelection == b.menuSelection;
}

std::vector<Uint8> screenPixels() {
    SDL_Surface* surface = screen();
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    // The copy takes whole rows by pitch, any padding included; with a pitch of 640 and 240 rows
    // it holds 153600 bytes.
    return {pixels, pixels + surface->pitch * surface->h};
}

void reportBlitsPerIteration(benchmark::State& state, const CallCounts& before) {
    // kAvgIterations divides by the iteration count: 50000 blits over 1000 iterations show as 50.
    // The caller takes before after its set-up draws, so those are left out.
    state.counters["blits"] = benchmark::Counter(static_cast<double>(callCounts().blits - before.blits),
                                                 benchmark::Counter::kAvgIterations);
}

// ---- The game's frame
void gameFrame(benchmark::State& state, DrawOperation draw) {
    draw(screen());  // a first frame settles what a first frame may settle
    const GameSnapshot before = snapshotGame();
    const std::vector<Uint8> firstPicture = screenPixels();
    const CallCounts calls = callCounts();
    for (auto _ : state) draw(screen());
    reportBlitsPerIteration(state, calls);
    // Checked once after the loop, so the comparison costs no measured time.
    if (!sameGame(before, snapshotGame()) || screenPixels() != firstPicture) {
        state.SkipWithError("the game changed from frame to frame");
    }
}

// ---- The reference: the recorded blits of one frame, replayed as they were made
void replay(std::span<const RecordedBlit> blits) {
    for (const RecordedBlit& blit : blits) {
        // SDL writes the clipped rectangles back, so every call gets fresh copies.
        SDL_Rect source = blit.sourceRect;
        SDL_Rect target = blit.targetRect;
        // A null rectangle is passed on as null, because SDL reads it as the whole source or the
        // top left corner of the target, not as an empty rectangle.
        SDL_BlitSurface(blit.source, blit.hasSourceRect ? &source : nullptr, blit.target,
                        blit.hasTargetRect ? &target : nullptr);
    }
}

void referenceFrame(benchmark::State& state, DrawOperation draw) {
    // Drawn once unrecorded, as in gameFrame, so that the recording holds a settled frame and not
    // a first one.
    draw(screen());
    startRecording();
    draw(screen());
    stopRecording();
    // A cut-off list would replay fewer blits than the game makes and the reference would look too
    // fast; a frame of 513 blits already ends here.
    if (recordingOverflowed()) {
        state.SkipWithError("the frame made more blits than can be recorded");
        return;
    }
    // Copied because the recorder hands out a view of its own arrays, which the next recording
    // overwrites.
    const std::vector<RecordedBlit> blits(recordedBlits().begin(), recordedBlits().end());
    const std::vector<Uint8> gamePicture = screenPixels();

    // Wipes the game's picture with magenta first. Without this the comparison below would pass
    // even if the replay drew nothing, since the right pixels would still be there.
    SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 255, 0, 255));
    replay(blits);
    if (screenPixels() != gamePicture) {
        state.SkipWithError("the replayed blits draw another picture than the game's frame");
        return;
    }

    const CallCounts calls = callCounts();
    for (auto _ : state) replay(blits);
    reportBlitsPerIteration(state, calls);
}

// ---- Which levels
long filledCells(const LevelRecord& level) {
    return std::ranges::count_if(level.cells, [](Cell cell) { return cell != EmptyCell; });
}

int densestLevelIndex() {
    // Among levels with equally many filled cells, max_element gives the first, so the choice
    // stays the same from run to run.
    const auto densest = std::ranges::max_element(LevelTable, {}, filledCells);
    return static_cast<int>(densest - LevelTable.begin());
}

// The lambdas run long after this function has returned, so they hold levelIndex by value. Each
// calls showPlay itself, since another benchmark may have changed the screen in the meantime.
void registerPlayFrame(int levelIndex, const std::string& name) {
    registerWithReference(
        name,
        [levelIndex](benchmark::State& state) {
            showPlay(levelIndex);
            gameFrame(state, play_screen::draw);
        },
        [levelIndex](benchmark::State& state) {
            showPlay(levelIndex);
            referenceFrame(state, play_screen::draw);
        });
}

}  // namespace

void registerFrameBenchmarks() {
    const int densest = densestLevelIndex();
    registerPlayFrame(0, "play_frame/level_1");
    // Names count levels from 1 and the table from 0: index 11 is registered as
    // play_frame/level_12_densest.
    registerPlayFrame(densest, "play_frame/level_" + std::to_string(densest + 1) + "_densest");
    registerWithReference(
        "menu_frame",
        [](benchmark::State& state) {
            showMenu();
            gameFrame(state, menu_screen::draw);
        },
        [](benchmark::State& state) {
            showMenu();
            referenceFrame(state, menu_screen::draw);
        });
}

}  // namespace kulibrix::bench
