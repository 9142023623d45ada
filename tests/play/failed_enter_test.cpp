// A play screen whose pictures could not all be made: enter gives back the others and
// keeps the level as it was, the frames are black, ESC and SPACE still work.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include "assets/pictures.h"
#include "picture_failure.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "play_fixture.h"
#include "shell/screen_machine.h"

namespace kulibrix {
namespace {

using testing_support::failReadingPicture;
using testing_support::fakeTicks;
using testing_support::PlayTest;

// Makes the reading of a chosen picture fail and checks what the play screen then does with the
// level, the frames and the keys. failReadingPicture takes the picture's XPM lines, and nullptr
// lets reading succeed again; tests that set it after startLevel fail a later entry, the others
// the first one. A failed entry leaves the picture pointers null while play keeps its old level.
// The setting lives outside the fixture, so TearDown clears it before the base class cleans up.
class FailedEnterTest : public PlayTest {
protected:
    void TearDown() override {
        failReadingPicture(nullptr);
        PlayTest::TearDown();
    }

    static bool noPicturePresent() {
        const PlayPictures& p = play.pictures;
        for (SDL_Surface* s : {p.playBackground, p.playerSheet, p.tileSheet, p.clockIcon, p.digitSheet,
                               p.timeUpBanner, p.gameFinishedBanner, p.levelDoneBanner})
            if (s != nullptr) return false;
        return true;
    }
};

struct Picture {
    const char* name;
    const char* const* lines;
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

class OnePictureFails : public FailedEnterTest, public ::testing::WithParamInterface<Picture> {};

// The leak checker of the sanitizer build sees any of the other seven left unfreed.
TEST_P(OnePictureFails, EnterReturns0FreesTheOthersAndKeepsTheLevel) {
    startLevel(4);
    // Arbitrary nonzero marks: an entry that reset them before finding out that a picture is
    // missing would leave something else here.
    play.stepTick = 11;
    play.vanishTick = 22;
    const PlayContext before = play;

    failReadingPicture(GetParam().lines);
    // Moved on so that a start tick stamped by the failed entry would differ from the one saved.
    fakeTicks += 5000;
    play_screen::leave(screen);  // as changeScreen does first
    EXPECT_EQ(play_screen::enter(screen, 9), 0);

    EXPECT_TRUE(noPicturePresent());
    EXPECT_EQ(play.levelIndex, before.levelIndex);
    EXPECT_EQ(play.levelStartTick, before.levelStartTick);
    EXPECT_EQ(play.level.levelNumber, before.level.levelNumber);
    EXPECT_EQ(play.level.cells, before.level.cells);
    EXPECT_EQ(play.stepTick, 11u);
    EXPECT_EQ(play.vanishTick, 22u);
}

INSTANTIATE_TEST_SUITE_P(
    EachOfTheEight, OnePictureFails,
    ::testing::Values(Picture{"PlayBackground", xpm::PlayBackground}, Picture{"PlayerSheet", xpm::PlayerSheet},
                      Picture{"TileSheet", xpm::TileSheet}, Picture{"ClockIcon", xpm::ClockIcon},
                      Picture{"DigitSheet", xpm::DigitSheet}, Picture{"TimeUpBanner", xpm::TimeUpBanner},
                      Picture{"GameFinishedBanner", xpm::GameFinishedBanner},
                      Picture{"LevelDoneBanner", xpm::LevelDoneBanner}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FailedEnterTest, FramesAreBlackAndArrowsDoNothing) {
    failReadingPicture(xpm::DigitSheet);
    startLevel(0);
    ASSERT_TRUE(noPicturePresent());
    const LevelRecord level = play.level;

    holdKey(SDLK_LEFT);
    for (int frame = 0; frame < 3; ++frame) {
        // Painted over before each frame, so the black has to come from that frame and not from
        // the last one.
        paintScreen();
        frameAfter(400);
        // Two opposite corners, the middle, and a point where the countdown would stand.
        for (const auto& [x, y] : {std::pair{0, 0}, {160, 128}, {319, 239}, {40, 10}})
            EXPECT_EQ(pixelAt(x, y), 0x000000u) << "(" << x << ", " << y << ")";
    }
    EXPECT_EQ(play_screen::draw(screen), 0);
    EXPECT_EQ(screenState, ScreenState::Play);
    EXPECT_EQ(play.level.playerX, level.playerX);
    EXPECT_EQ(play.level.facing, level.facing);
}

TEST_F(FailedEnterTest, EscapeStillLeadsToTheMenu) {
    failReadingPicture(xpm::TileSheet);
    startLevel(0);
    press(SDLK_ESCAPE);
    EXPECT_EQ(screenState, ScreenState::Menu);
}

TEST_F(FailedEnterTest, SpaceTriesTheLevelThatCouldNotBeEnteredAgain) {
    startLevel(4);
    failReadingPicture(xpm::LevelDoneBanner);
    // The entry fails, so play still holds index 4 while 7 is the level wanted; SPACE has to go by
    // the latter, which play.levelIndex does not show.
    changeScreen(screen, 7);  // as a completion would
    ASSERT_TRUE(noPicturePresent());

    fakeTicks += 100;
    press(SDLK_SPACE);  // still failing: nothing shown, nothing loaded
    EXPECT_EQ(screenState, ScreenState::Play);
    EXPECT_TRUE(noPicturePresent());
    EXPECT_EQ(play.levelIndex, 4);

    failReadingPicture(nullptr);
    fakeTicks += 100;
    press(SDLK_SPACE);
    EXPECT_TRUE(play_screen::picturesReady());
    EXPECT_EQ(play.levelIndex, 7) << "the level asked for, not the one shown before";
    EXPECT_EQ(play.level.levelNumber, 8);
    // Stamped at the retry that succeeded, so the time spent on the black screen is not taken off
    // the limit.
    EXPECT_EQ(play.levelStartTick, fakeTicks);
    frameAfter(5);
    // Three digits and the terminator; a limit of 60 is written 060. Five milliseconds in, the
    // countdown still shows the whole limit.
    char limit[4];
    std::snprintf(limit, sizeof limit, "%03d", play.level.timeLimit);
    expectStandingLevel();
    expectCountdown(limit);
    EXPECT_TRUE(screenMatchesExpected()) << "level 8 drawn in full";
}

}  // namespace
}  // namespace kulibrix
