#include "level_replay.h"

#include <array>

#include "move_keys.h"
#include "play/play_context.h"
#include "shell/clock.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace kulibrix::guide {

namespace {

constexpr int MaximumWaitFrames = 200;  // far beyond a step plus a vanishing
constexpr Uint32 EntryTick = 10000;     // any tick but 0, which means "none"

Uint32 ticks = 0;
std::array<Uint8, SDLK_LAST> heldKeys{};

Uint32 readTicks() { return ticks; }
Uint8* readHeldKeys(int* count) {
    if (count != nullptr) *count = SDLK_LAST;
    return heldKeys.data();
}

// The frames of one replay, counting the steps and markings as their stamps start.
struct FrameDriver {
    SDL_Surface* screen;
    FrameSink sink;
    ReplayRecord& record;

    void draw() {
        const bool stepping = play.stepTick != 0;
        const bool vanishing = play.vanishTick != 0;
        drawScreen(screen);
        if (!stepping && play.stepTick != 0) ++record.steps;
        if (!vanishing && play.vanishTick != 0) ++record.markings;
        sink(screen, record.frames++);
    }

    template <typename Condition>
    bool framesUntil(Condition condition) {
        for (int i = 0; i < MaximumWaitFrames; ++i) {
            if (condition()) return true;
            ticks += FrameLength;
            draw();
        }
        return condition();
    }
};

ReplayRecord playThrough(SDL_Surface* screen, int index, std::string_view moves, Uint32 bannerMs, FrameSink sink) {
    ReplayRecord record;
    ticks = EntryTick;
    heldKeys.fill(0);

    if (walkToLevel(screen, index) == 0) {
        record.failure = "the level could not be entered";
        return record;
    }
    FrameDriver driver{screen, sink, record};
    driver.draw();

    // Hold the arrow until the robot sets off, let go, and hold the next one once the
    // step has ended, so that the next frame scans the landed ball before the keys.
    for (std::size_t n = 0; n < moves.size(); ++n) {
        const SDLKey key = arrowKeyFor(moves[n]);
        const std::string where = "move " + std::to_string(n + 1) + " of " + std::to_string(moves.size());
        if (key == SDLK_UNKNOWN) {
            record.failure = where + " is not one of U, L, R, D";
            return record;
        }
        heldKeys[key] = 1;
        if (!driver.framesUntil([] { return play.stepTick != 0 || play.levelDoneTick != 0; })) {
            record.failure = where + " did not start a step";
            return record;
        }
        if (play.levelDoneTick != 0 || play.timeUpTick != 0) {
            record.failure = play.timeUpTick != 0 ? "time ran out at " + where : "cleared before " + where;
            return record;
        }
        heldKeys[key] = 0;
        if (!driver.framesUntil([] { return play.stepTick == 0; })) {
            record.failure = where + " never ended";
            return record;
        }
    }
    if (!driver.framesUntil([] { return play.levelDoneTick != 0; })) {
        record.failure = "the board is not clear after the last move";
        return record;
    }
    if (play.timeUpTick != 0) {
        record.failure = "time ran out";
        return record;
    }
    record.clearedMs = play.levelDoneTick - play.levelStartTick;

    // The banner stays up until the next level is entered; stop a frame before that.
    const Uint32 last = bannerMs < CompletionDisplay - FrameLength ? bannerMs : CompletionDisplay - FrameLength;
    while (since(play.levelDoneTick) + FrameLength <= last) {
        ticks += FrameLength;
        driver.draw();
    }
    return record;
}

}  // namespace

ReplayRecord replayLevel(SDL_Surface* screen, int index, std::string_view moves, Uint32 bannerMs, FrameSink sink) {
    tickSource = readTicks;
    keyStateSource = readHeldKeys;
    ReplayRecord record = playThrough(screen, index, moves, bannerMs, sink);
    tickSource = SDL_GetTicks;
    keyStateSource = SDL_GetKeyState;
    return record;
}

}  // namespace kulibrix::guide
