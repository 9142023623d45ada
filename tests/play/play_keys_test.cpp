// The play screen's own keys: ESC gives up, SPACE restarts, RETURN switches the tune;
// whatever was running, the level entered next starts clean and the robot moves at once.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

#include "assets/sounds.h"
#include "persist/progress_file.h"
#include "play/level_table.h"
#include "play/play_context.h"
#include "play_fixture.h"
#include "shell/screen_machine.h"

namespace kulibrix {
namespace {

using testing_support::arrowKeyFor;
using testing_support::fakeTicks;
using testing_support::openDirection;
using testing_support::PlayTest;
using testing_support::ProgressPath;
using testing_support::readFile;
using testing_support::writeFile;

constexpr int LevelFive = 4;  // 60 seconds

// What is under way in the level at the moment the key is pressed.
enum class Running { Step, Vanishing, TimeUpBanner, LevelDoneBanner };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Running. The names are indexed by the enumerator's value and must keep the order of the enum.
// They also become part of the test names below.
void PrintTo(Running r, std::ostream* os) {
    constexpr const char* Names[] = {"Step", "Vanishing", "TimeUpBanner", "LevelDoneBanner"};
    *os << Names[static_cast<int>(r)];
}

// A stamp of 0 means that the activity is not running, so this holds when there is no step, no
// vanishing and neither banner.
bool noStampSet() {
    return play.stepTick == 0 && play.vanishTick == 0 && play.timeUpTick == 0 && play.levelDoneTick == 0;
}

class LevelKey : public PlayTest, public ::testing::WithParamInterface<std::tuple<SDLKey, Running>> {
protected:
    // Leaves the named activity running. The ASSERT macros return from this function only, so the
    // caller has to check HasFatalFailure before it goes on.
    void bringAbout(Running running) {
        const Uint32 start = play.levelStartTick;
        switch (running) {
            case Running::Step: {
                // The level's own board is used here, so the arrow is worked out from it instead
                // of being fixed.
                const SDLKey arrow = arrowKeyFor(openDirection(play.level));
                holdKey(arrow);
                frameAt(start + 10);
                releaseKey(arrow);
                // 100 ms into the step, well before its end at 301 ms.
                frameAt(start + 110);
                ASSERT_NE(play.stepTick, 0u);
                break;
            }
            case Running::Vanishing:
                // The blue ball stays behind, so the pair vanishes without completing the level.
                // The LevelDoneBanner case leaves it out for the opposite result.
                setBoard(10, 12, Up, {{0, "B"}, {3, "..RR"}});
                frameAt(start + 10);
                ASSERT_NE(play.vanishTick, 0u);
                break;
            case Running::TimeUpBanner:
                frameAt(start + 60000);
                ASSERT_NE(play.timeUpTick, 0u);
                break;
            case Running::LevelDoneBanner:
                setBoard(10, 12, Up, {{3, "..RR"}});
                frameAt(start + 10);
                // 490 ms after the marking lies past the 201 ms of the vanishing and before the
                // banner gives way to the next level at 1501 ms.
                frameAt(start + 500);  // the pair gone, the banner still up
                ASSERT_NE(play.levelDoneTick, 0u);
                break;
        }
    }
};

TEST_P(LevelKey, TheNextLevelStartsCleanAndTheRobotMovesAtOnce) {
    const auto [key, running] = GetParam();
    // Index 7 is neither the level played, nor the one after it, nor the first, so an unwanted
    // write would show. It also proves that a new game ignores the stored level.
    writeFile(ProgressPath, std::string(1, '\7'));
    openProgressFile();
    startLevel(LevelFive);
    bringAbout(running);
    if (HasFatalFailure()) return;

    // The clock moves on so that the new start tick can be told from the old one.
    fakeTicks += 50;
    press(key);

    if (key == SDLK_ESCAPE) {
        EXPECT_EQ(screenState, ScreenState::Menu);
        // Time spent in the menu must not count: the level starts at the choice, not at the ESC.
        fakeTicks += 50;
        changeScreen(screen, StartGameChoice);
        EXPECT_EQ(play.levelIndex, 0) << "a new game begins at level 1";
    } else {
        EXPECT_EQ(screenState, ScreenState::Play);
        EXPECT_EQ(play.levelIndex, LevelFive) << "the same level again";
    }
    const LevelRecord& entered = LevelTable[static_cast<std::size_t>(play.levelIndex)];
    EXPECT_EQ(play.levelStartTick, fakeTicks);
    EXPECT_TRUE(noStampSet());
    EXPECT_EQ(play.level.cells, entered.cells);
    EXPECT_EQ(play.level.playerX, entered.playerX);
    EXPECT_EQ(play.level.playerY, entered.playerY);

    holdKey(arrowKeyFor(openDirection(entered)));
    frameAfter(1);
    EXPECT_EQ(play.stepTick, fakeTicks) << "the robot moves on the first frame";

    // Only the completion itself stores anything: the level after level 5.
    const char stored = running == Running::LevelDoneBanner ? '\5' : '\7';
    // The byte is a zero-based index, so 5 stands for the sixth level.
    EXPECT_EQ(readFile(ProgressPath), std::string(1, stored));
}

INSTANTIATE_TEST_SUITE_P(WhileSomethingRuns, LevelKey,
                         ::testing::Combine(::testing::Values(SDLK_ESCAPE, SDLK_SPACE),
                                            ::testing::Values(Running::Step, Running::Vanishing,
                                                              Running::TimeUpBanner, Running::LevelDoneBanner)),
                         [](const auto& info) {
                             std::ostringstream name;
                             name << (std::get<0>(info.param) == SDLK_ESCAPE ? "Escape" : "Space") << "During";
                             PrintTo(std::get<1>(info.param), &name);
                             return name.str();
                         });

using PlayKeysTest = PlayTest;

TEST_F(PlayKeysTest, KeyUpsOtherKeysAndArrowEventsChangeNothing) {
    startLevel(LevelFive);
    const SDLKey arrow = arrowKeyFor(openDirection(play.level));
    holdKey(arrow);
    frameAfter(10);
    releaseKey(arrow);
    ASSERT_NE(play.stepTick, 0u);
    // A full copy taken in the middle of a step, to compare with after the events.
    const PlayContext before = play;

    release(SDLK_ESCAPE);
    release(SDLK_SPACE);
    release(SDLK_RETURN);
    press(SDLK_F1);
    press(SDLK_a);
    press(SDLK_LCTRL);

    EXPECT_EQ(screenState, ScreenState::Play);
    EXPECT_EQ(play.levelStartTick, before.levelStartTick);
    EXPECT_EQ(play.stepTick, before.stepTick);
    EXPECT_EQ(play.level.playerX, before.level.playerX);
    EXPECT_EQ(play.level.playerY, before.level.playerY);

    // An arrow pressed and let go between two frames is never seen: moves follow the
    // keys held when a frame ends.
    frameAt(before.stepTick + 301);
    ASSERT_EQ(play.stepTick, 0u);
    const int x = play.level.playerX, y = play.level.playerY;
    // These send key events but leave the held state alone, which holdKey sets and the frame
    // reads.
    press(arrow);
    release(arrow);
    frameAfter(5);
    EXPECT_EQ(play.stepTick, 0u);
    EXPECT_EQ(play.level.playerX, x);
    EXPECT_EQ(play.level.playerY, y);
}

TEST_F(PlayKeysTest, ReturnSwitchesTheTuneAndLeavesTheLevelAlone) {
    openRecordingAudio();
    // SDL_mixer can load music only once audio is open, so the recording device comes first. A
    // skip at this point leaves GameMusic untouched.
    Mix_Music* tune = Mix_LoadMUS(KULIBRIX_SOURCE_DIR "/data/game.mod");
    if (tune == nullptr) GTEST_SKIP() << "no tune to play: " << Mix_GetError();
    GameMusic = tune;

    startLevel(0);
    holdKey(SDLK_RIGHT);
    frameAfter(10);
    releaseKey(SDLK_RIGHT);
    const PlayContext before = play;
    ASSERT_NE(before.stepTick, 0u);
    // Silence is the starting point: the first RETURN has to start the tune and the second to stop
    // it.
    ASSERT_EQ(Mix_PlayingMusic(), 0);

    press(SDLK_RETURN);
    EXPECT_NE(Mix_PlayingMusic(), 0);
    release(SDLK_RETURN);
    EXPECT_NE(Mix_PlayingMusic(), 0) << "a key-up does not switch it";
    EXPECT_EQ(play.levelStartTick, before.levelStartTick);
    EXPECT_EQ(play.stepTick, before.stepTick);
    EXPECT_EQ(play.level.cells, before.level.cells);

    frameAt(before.stepTick + 301);
    EXPECT_EQ(play.stepTick, 0u) << "the step runs on to its end";
    // One step to the right from column 10, not disturbed by the key.
    EXPECT_EQ(play.level.playerX, 11);

    press(SDLK_RETURN);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(screenState, ScreenState::Play);

    // The global is cleared before the tune is freed, so it never points to freed music.
    GameMusic = nullptr;
    Mix_FreeMusic(tune);
}

}  // namespace
}  // namespace kulibrix
