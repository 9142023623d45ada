// The frame soak: a long seeded random walk through every screen. Key events go
// through the real main loop, the clock and the held keys are the soak's own, and
// after every frame FrameWatch checks what must hold whatever the player does.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "assets/sounds.h"
#include "frame_watch.h"
#include "game_fixture.h"
#include "key_walk.h"
#include "persist/master_volume.h"
#include "persist/progress_file.h"
#include "play/board_rules.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/screen_machine.h"
#include "soak_settings.h"

namespace kulibrix::soak {
namespace {

using testing_support::fakeHeldKeys;
using testing_support::fakeTicks;

constexpr const char* SoundFiles[] = {"ball.wav", "complete.wav", "timesup.wav", "menusel.wav", "game.mod"};
constexpr const char* ScreenNames[ScreenStateCount] = {"Boot", "Title", "Menu", "Play", "Credits"};

// The clock starts an hour of play before SDL's 32-bit tick counter wraps round (as
// it does after 49.7 days), so that every run of some length crosses the wrap.
constexpr Uint32 StartTick = 0xFFFFFFFFu - 3'600'000u;

// Random play rarely clears a board, so now and then the soak does it by hand: per
// frame of play, and far more often in a marathon, which begins on some of the entries
// into Play and runs until the final level has been completed.
constexpr double BoardClearChance = 1.0 / 2500;
constexpr double MarathonBoardClearChance = 1.0 / 60;
constexpr double MarathonChance = 0.04;

class FrameSoak : public testing_support::GameTest {
protected:
    // The real sounds and tune, where the source tree has them, so that the effects
    // and the switching of the tune are played through the mixer while the soak runs.
    //
    // Under sdl12-compat a full-screen frame (F4) is scaled to the display; its default
    // smooth scaling makes a display-sized scratch surface on every frame, fresh pages
    // each time under the sanitizers. Nearest-pixel scaling, as the launcher asks for,
    // scales in place. The classic library ignores the variable.
    void SetUp() override {
        setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
        GameTest::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : SoundFiles) {
            const fs::path source = fs::path(KULIBRIX_SOURCE_DIR) / "data" / name;
            std::error_code ignored;
            if (fs::exists(source)) fs::copy_file(source, workingDirectory.path() / "data" / name, ignored);
        }
        ASSERT_EQ(openAudioDevice(), 0) << Mix_GetError();
        audioOpen_ = true;
        loadSounds();
    }

    void TearDown() override {
        Mix_HaltMusic();
        if (GameMusic != nullptr) Mix_FreeMusic(GameMusic);
        for (Mix_Chunk* chunk : {BallSound, CompleteSound, TimesUpSound, MenuSelectSound}) {
            if (chunk != nullptr) Mix_FreeChunk(chunk);
        }
        if (audioOpen_) Mix_CloseAudio();
        GameTest::TearDown();
    }

    // Start-up as the game does it, from the state Boot.
    void startUp() {
        initMasterVolume();
        openProgressFile();
        changeScreen(screen, 0);
        startMusic();
    }

    // After the Menu's Exit: the end of one run and the start of the next, with the
    // progress and the volume carried over on disk.
    void startAgain() {
        closeProgressFile();
        shutdownMasterVolume();
        testing_support::GameTest::releaseAllKeys();
        startUp();
    }

    // One pass of the main loop: the events, then the frame. A quit request queued
    // behind the events makes the real loop return once they are handled; false when
    // it could not be queued (the loop would then never return).
    bool runPass(const FrameEvents& frame) {
        for (int i = 0; i < frame.count; ++i) {
            const KeyEvent& key = frame.events[static_cast<std::size_t>(i)];
            SDL_Event event{};
            event.type = key.pressed ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.type = event.type;
            event.key.state = key.pressed ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key.key;
            SDL_PushEvent(&event);
        }
        SDL_Event endOfPass{};
        endOfPass.type = SDL_QUIT;
        if (SDL_PushEvent(&endOfPass) != 0) return false;
        runMainLoop(screen);
        drawScreen(screen);
        return true;
    }

    // Marks every ball at once, as the grouping scan would, so that the level is
    // complete on the next frame and its progress write follows.
    static void clearBoardByHand() {
        for (Cell& cell : play.level.cells) {
            if (rules::isBall(cell)) cell = MarkedBall;
        }
        play.vanishTick = now();
    }

private:
    bool audioOpen_ = false;
};

void printTally(const SoakTally& tally, std::uint64_t frames, std::uint64_t seed, double seconds) {
    std::printf("frame soak: %llu frames, seed %llu, %.1f s wall time (%.0f frames/s)\n",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(seed), seconds,
                seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    for (int state = 1; state < ScreenStateCount; ++state) {
        std::printf("  %-8s %10llu frames, entered %llu times\n", ScreenNames[state],
                    static_cast<unsigned long long>(tally.framesIn[static_cast<std::size_t>(state)]),
                    static_cast<unsigned long long>(tally.entriesOf[static_cast<std::size_t>(state)]));
    }
    std::printf(
        "  levels entered %llu, completed %llu (boards cleared by hand %llu, final level completed %llu), "
        "time-ups %llu, restarts after Exit %llu, marathons %llu\n",
        static_cast<unsigned long long>(tally.levelEntries), static_cast<unsigned long long>(tally.completions),
        static_cast<unsigned long long>(tally.boardsCleared), static_cast<unsigned long long>(tally.gamesFinished),
        static_cast<unsigned long long>(tally.timeUps), static_cast<unsigned long long>(tally.restarts),
        static_cast<unsigned long long>(tally.marathons));
    std::fflush(stdout);
}

TEST_F(FrameSoak, EveryScreenHoldsUpUnderRandomPlay) {
    const SoakSettings settings = soakSettingsFromEnvironment();
    ASSERT_TRUE(settings.error.empty()) << settings.error;
    // Printed first: a sanitizer report ends the process before any test message.
    std::printf("frame soak: seed %llu (repeat with KULIBRIX_SOAK_SEED=%llu), %llu frames\n",
                static_cast<unsigned long long>(settings.seed), static_cast<unsigned long long>(settings.seed),
                static_cast<unsigned long long>(settings.frames));
    std::fflush(stdout);

    KeyWalk walk(settings.seed);
    FrameWatch watch;
    SoakTally tally;
    const auto started = std::chrono::steady_clock::now();
    fakeTicks = StartTick;
    startUp();

    for (std::uint64_t frame = 0; frame < settings.frames; ++frame) {
        const ScreenState before = screenState;
        const std::uint64_t gamesFinished = tally.gamesFinished;
        fakeTicks += walk.nextGap();
        walk.maybeShuffleHeldKeys(fakeHeldKeys);
        ASSERT_TRUE(runPass(walk.nextEvents(screenState, fakeHeldKeys))) << "the event queue is full";

        const std::string problem = watch.afterFrame(tally);
        if (!problem.empty()) {
            FAIL() << "frame " << frame << " (tick " << fakeTicks << ", screen "
                   << ScreenNames[static_cast<int>(screenState) % ScreenStateCount] << "): " << problem
                   << "\n  repeat with KULIBRIX_SOAK_SEED=" << settings.seed
                   << " KULIBRIX_SOAK_FRAMES=" << frame + 1;
        }

        if (screenState != ScreenState::Play || tally.gamesFinished != gamesFinished) walk.setMarathon(false);
        if (before != ScreenState::Play && screenState == ScreenState::Play && walk.chance(MarathonChance)) {
            ++tally.marathons;
            walk.setMarathon(true);
        }

        if (screenState == ScreenState::Boot) {
            ++tally.restarts;
            startAgain();
        } else if (screenState == ScreenState::Play && play_screen::picturesReady() && play.levelDoneTick == 0 &&
                   now() != play.levelStartTick &&
                   walk.chance(walk.marathon() ? MarathonBoardClearChance : BoardClearChance)) {
            // Not on the entry tick, so that a restart that follows is still seen as one.
            ++tally.boardsCleared;
            clearBoardByHand();
        }
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    printTally(tally, settings.frames, settings.seed, elapsed.count());

    // A walk of the default length or longer must have been everywhere.
    if (settings.frames >= DefaultSoakFrames) {
        for (const ScreenState state :
             {ScreenState::Title, ScreenState::Menu, ScreenState::Play, ScreenState::Credits}) {
            EXPECT_GE(tally.entriesOf[static_cast<std::size_t>(state)], 5u)
                << ScreenNames[static_cast<int>(state)];
        }
        EXPECT_GE(tally.completions, 5u);
        EXPECT_GE(tally.gamesFinished, 1u);
        EXPECT_GE(tally.timeUps, 1u);
        EXPECT_GE(tally.restarts, 2u);
    }
}

}  // namespace
}  // namespace kulibrix::soak
