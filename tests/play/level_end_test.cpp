// The level timer and the two ends of a level, frame by frame: the countdown, the
// time-up banner and restart, the completion banner, the progress byte and the next level.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "assets/sounds.h"
#include "persist/progress_file.h"
#include "play/board_rules.h"
#include "play/level_record.h"
#include "play/level_table.h"
#include "play/play_context.h"
#include "play_fixture.h"
#include "shell/clock.h"
#include "shell/screen_machine.h"

namespace kulibrix {
namespace {

using testing_support::arrowKeyFor;
using testing_support::CountdownArea;
using testing_support::fakeTicks;
using testing_support::openDirection;
using testing_support::PlayTest;
using testing_support::ProgressPath;
using testing_support::readFile;
using testing_support::writeFile;

// Drives the play screen with a hand-set clock and checks state, pixels, requested sounds and the
// stored byte after single frames. The expect helpers build up a picture, which
// screenMatchesExpected compares with the screen. A zero timeUpTick, levelDoneTick or stepTick
// means that the event is not under way; otherwise it holds the tick of the frame that began it. A
// time-up leads to a restart 1500 ms later, a completion to the next level after 1501 ms, and the
// completion wins when both are pending.
constexpr int SixtySecondLevel = 1;  // level 2

class LevelEndTest : public PlayTest {
protected:
    // The progress file holds a byte no completion of the levels below would write.
    void openProgressHolding(char byte) {
        writeFile(ProgressPath, std::string(1, byte));
        openProgressFile();
    }
    // The count of one keeps a stored 0 as a one-byte string; written as a literal it would be
    // empty.
    static std::string progressByte(int value) { return std::string(1, static_cast<char>(value)); }

    ::testing::AssertionResult countdownReads(const char* digits) {
        expectBackground();
        expectCountdown(digits);
        // Limited to the countdown's area because the board is not drawn into the expected
        // picture.
        return screenMatchesExpected(CountdownArea);
    }
};

// ---- The countdown

struct FirstFrame {
    int levelIndex;
    const char* digits;
};

void PrintTo(const FirstFrame& c, std::ostream* os) { *os << "index " << c.levelIndex; }

class FirstCountdown : public LevelEndTest, public ::testing::WithParamInterface<FirstFrame> {};

TEST_P(FirstCountdown, ShowsTheWholeLimitWithLeadingZeros) {
    startLevel(GetParam().levelIndex);
    frameAfter(0);
    EXPECT_TRUE(countdownReads(GetParam().digits));
}

INSTANTIATE_TEST_SUITE_P(Limits, FirstCountdown,
                         ::testing::Values(FirstFrame{0, "100"}, FirstFrame{SixtySecondLevel, "060"}));

TEST_F(LevelEndTest, TheCountdownCountsWholeSecondsDownTo001AndThenGivesWayToTheBanner) {
    startLevel(SixtySecondLevel);
    const Uint32 start = play.levelStartTick;
    constexpr struct {
        Uint32 elapsed;
        // The digits are 60 minus the whole seconds elapsed: 999 ms counts as 0 and gives 060,
        // 30500 as 30 and gives 030, 59999 as 59 and gives 001.
        const char* digits;
    } Frames[] = {{999, "060"}, {1000, "059"}, {30500, "030"}, {58999, "002"}, {59000, "001"}, {59999, "001"}};
    for (const auto& f : Frames) {
        frameAt(start + f.elapsed);
        EXPECT_TRUE(countdownReads(f.digits)) << f.elapsed << " ms after the start";
    }
    frameAt(start + 60000);
    expectBackground();
    // The banner starts at x 100, so this corner must be plain background; counting on as above
    // would give 000 here.
    EXPECT_TRUE(screenMatchesExpected({0, 0, 100, 40})) << "no clock and no digits once the time is up";
}

// The clock moves on between two readings within the frame at the turn of the last
// second: the countdown shows the second the time check judged by.
TEST_F(LevelEndTest, AClockMovingWithinTheFrameNeverShows000) {
    startLevel(SixtySecondLevel);
    const Uint32 start = play.levelStartTick;
    // Each reading now moves the clock by 1 ms. The first one in the frame gives 59999, so the
    // time is not up and 001 is due; a second reading for the digits would give 60000 and show
    // 000.
    tickSource = [] { return fakeTicks++; };
    fakeTicks = start + 59999;
    drawScreen(screen);
    tickSource = [] { return fakeTicks; };

    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_TRUE(countdownReads("001"));
}

// ---- A stopped game: the countdown and a step take up where they were

// The desktop game's clock, over the test's count as it would be over SDL's.
class StoppedGameTest : public LevelEndTest {
protected:
    void SetUp() override {
        LevelEndTest::SetUp();
        gameClock = {};
        platformTicks = [] { return fakeTicks; };
        tickSource = gameTicks;
        followContinues();
    }
    void TearDown() override {
        platformTicks = SDL_GetTicks;
        LevelEndTest::TearDown();
    }

    // Frames 16 ms apart for the given time.
    void playFor(Uint32 ms) {
        for (Uint32 played = 0; played < ms; played += 16) frameAfter(16);
    }
};

struct Stop {
    const char* name;
    Uint32 length;
    bool sigcont;
    const char* digits;  // the countdown on the frame after it
    friend void PrintTo(const Stop& c, std::ostream* out) { *out << c.name; }
};

class StoppedCountdown : public StoppedGameTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(StoppedCountdown, GoesOnFromWhereItWas) {
    startLevel(0);  // 100 s
    const Uint32 start = play.levelStartTick;
    playFor(3600);
    ASSERT_TRUE(countdownReads("097"));

    if (GetParam().sigcont) raise(SIGCONT);
    frameAfter(GetParam().length);
    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_EQ(play.levelStartTick, start) << "the level did not begin again";
    EXPECT_TRUE(countdownReads(GetParam().digits));
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedCountdown,
                         ::testing::Values(Stop{"OfAHundredSeconds", 100000, false, "097"},
                                           Stop{"OfTheWholeLimitAfterSigcont", 100000, true, "097"},
                                           Stop{"OfHalfASecondAfterSigcont", 500, true, "097"},
                                           Stop{"NoneButHalfASecond", 500, false, "096"},
                                           Stop{"NoneButASlowSecond", 1000, false, "096"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoppedGameTest, AStepStoppedInItsSlideLandsAfterTheRestOfIt) {
    startLevel(0);
    const Direction open = openDirection(play.level);
    holdKey(arrowKeyFor(open));
    frameAfter(16);
    releaseKey(arrowKeyFor(open));
    const Uint32 stepStart = play.stepTick;
    ASSERT_NE(stepStart, 0u);
    frameAfter(150);

    frameAfter(10000);
    EXPECT_EQ(play.stepTick, stepStart) << "still sliding, 150 ms in";
    frameAfter(150);
    EXPECT_EQ(play.stepTick, stepStart) << "300 ms in";
    frameAfter(1);
    EXPECT_EQ(play.stepTick, 0u) << "landed at 301 ms";
}

// ---- Time up

TEST_F(LevelEndTest, AtTheLimitTheBannerAndOneSoundThenARestartWithAFreshLevel1500msLater) {
    // Completing index 1 would store 2, so a 7 still in the file at the end shows that no
    // completion was stored.
    openProgressHolding(7);
    startLevel(SixtySecondLevel);
    openRecordingAudio();
    const Uint32 start = play.levelStartTick;
    const LevelRecord& original = LevelTable[SixtySecondLevel];
    const Direction open = openDirection(original);

    // Play a little: the robot moves and a ball is taken off by hand.
    holdKey(arrowKeyFor(open));
    // A step lasts 300 ms, so one begun at 10 ms is over by the frame at 400 ms and no movement is
    // pending when the time runs out.
    frameAt(start + 10);
    releaseKey(arrowKeyFor(open));
    frameAt(start + 400);
    for (Cell& c : play.level.cells) {
        if (c == RedBall) {
            // With one ball gone the board differs from the table, so its return shows that the
            // restart loaded the level afresh.
            c = EmptyCell;
            break;
        }
    }
    ASSERT_NE(play.level.cells, original.cells);

    frameAt(start + 59999);
    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_EQ(requestsOf(TimesUpSound), 0);

    frameAt(start + 60000);
    EXPECT_EQ(play.timeUpTick, start + 60000);
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
    expectStandingLevel();
    expectTimeUpBanner();
    EXPECT_TRUE(screenMatchesExpected()) << "the banner at (100, 96) in place of the countdown";

    // The robot no longer moves; the later frames of the limit neither stamp nor sound again.
    holdKey(arrowKeyFor(open));
    const int x = play.level.playerX, y = play.level.playerY;
    // The last of these frames is 1499 ms after the time-up at 60000, one short of the restart.
    for (const Uint32 elapsed : {60001u, 60500u, 60999u, 61499u}) {
        frameAt(start + elapsed);
        EXPECT_EQ(play.timeUpTick, start + 60000);
        EXPECT_EQ(play.stepTick, 0u);
        EXPECT_EQ(play.level.playerX, x);
        EXPECT_EQ(play.level.playerY, y);
    }
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
    EXPECT_EQ(play.levelStartTick, start) << "not restarted before 1500 ms";

    frameAt(start + 61500);
    EXPECT_EQ(screenState, ScreenState::Play);
    EXPECT_EQ(play.levelIndex, SixtySecondLevel);
    EXPECT_EQ(play.levelStartTick, start + 61500);
    EXPECT_EQ(play.level.cells, original.cells);
    EXPECT_EQ(play.level.playerX, original.playerX);
    EXPECT_EQ(play.level.playerY, original.playerY);
    EXPECT_EQ(play.level.facing, original.facing);
    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_EQ(play.stepTick, 0u) << "the restarting frame polls no keys";

    frameAt(start + 61510);
    EXPECT_TRUE(countdownReads("060"));
    EXPECT_EQ(play.stepTick, start + 61510) << "the held key moves the robot on the next frame";
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
    EXPECT_EQ(readFile(ProgressPath), progressByte(7)) << "a time-up stores nothing";
}

class FrameGap : public LevelEndTest, public ::testing::WithParamInterface<Uint32> {};

// No frame falls in the sixtieth second: the first frame past it still finds the time up.
TEST_P(FrameGap, AFrameAfterTheLimitStillFindsTheTimeUp) {
    startLevel(SixtySecondLevel);
    openRecordingAudio();
    const Uint32 start = play.levelStartTick;
    frameAt(start + 59000);
    EXPECT_TRUE(countdownReads("001"));

    // The late frame's own tick is what gets stamped, and the 1500 ms run from there: a gap of
    // 63500 restarts at 65000, although 1500 ms after the limit itself would be 61500.
    const Uint32 late = start + GetParam();
    frameAt(late);
    EXPECT_EQ(play.timeUpTick, late);
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
    expectStandingLevel();
    expectTimeUpBanner();
    EXPECT_TRUE(screenMatchesExpected());

    frameAt(late + 1499);
    EXPECT_EQ(play.levelStartTick, start);
    frameAt(late + 1500);
    EXPECT_EQ(play.levelStartTick, late + 1500) << "restarted 1500 ms after the late frame";
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
}

INSTANTIATE_TEST_SUITE_P(PausesOverTheLimit, FrameGap, ::testing::Values(61000u, 63500u, 200000u));

// ---- Completion

struct Completion {
    int levelIndex;
    bool finalLevel;
    int stored;
    int nextIndex;
};

void PrintTo(const Completion& c, std::ostream* os) { *os << "index " << c.levelIndex; }

class CompletedLevel : public LevelEndTest, public ::testing::WithParamInterface<Completion> {};

TEST_P(CompletedLevel, BannerSoundAndProgressAtOnceThenTheNextLevel1501msLater) {
    const Completion& c = GetParam();
    // 5 differs from both bytes the cases store, 12 and 0, so a missing write is noticed.
    openProgressHolding(5);
    startLevel(c.levelIndex);
    openRecordingAudio();
    setBoard(10, 12, Up, {{3, "..RR"}});  // the last two balls, touching
    // A key held all along: it may move the robot only once the next level is entered.
    const LevelRecord& next = LevelTable[static_cast<std::size_t>(c.nextIndex)];
    // The direction is looked up on the next level's board; held from now on, the key must have no
    // effect while the banner is up and move the robot there at once.
    const Direction open = openDirection(next);
    holdKey(arrowKeyFor(open));

    frameAfter(5);
    const Uint32 done = fakeTicks;
    EXPECT_EQ(play.levelDoneTick, done);
    EXPECT_EQ(requestsOf(BallSound), 1);
    EXPECT_EQ(requestsOf(CompleteSound), 1);
    EXPECT_EQ(readFile(ProgressPath), progressByte(c.stored));
    expectStandingLevel();  // the two balls drawn grey
    if (c.finalLevel) {
        expectGameFinishedBanner();
    } else {
        expectLevelDoneBanner();
    }
    EXPECT_TRUE(screenMatchesExpected()) << "the banner at (95, 90), no countdown";

    // The display lasts more than 1500 ms: at 1500 the old level still stands, at 1501 the next is
    // entered. The time-up restart, by contrast, is due at exactly 1500.
    for (const Uint32 after : {201u, 800u, 1500u}) {
        frameAt(done + after);
        EXPECT_EQ(play.levelIndex, c.levelIndex) << after << " ms after the completion";
        EXPECT_EQ(play.stepTick, 0u) << "no move during the completion display";
        EXPECT_EQ(play.level.playerX, 10);
        EXPECT_EQ(play.level.playerY, 12);
    }

    frameAt(done + 1501);
    EXPECT_EQ(screenState, ScreenState::Play);
    EXPECT_EQ(play.levelIndex, c.nextIndex);
    EXPECT_EQ(play.level.levelNumber, c.nextIndex + 1);
    EXPECT_EQ(play.levelStartTick, done + 1501);
    EXPECT_EQ(play.levelDoneTick, 0u);
    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_EQ(play.vanishTick, 0u);
    const auto o = rules::directionOffset(open);
    // Entering the next level and polling the keys happen in one frame, whereas the frame that
    // restarts after a time-up polls none.
    EXPECT_EQ(play.stepTick, done + 1501) << "the held key moves the robot on the entering frame";
    EXPECT_EQ(play.level.playerX, next.playerX + o.dx);
    EXPECT_EQ(play.level.playerY, next.playerY + o.dy);
    EXPECT_EQ(requestsOf(CompleteSound), 1);
    EXPECT_EQ(readFile(ProgressPath), progressByte(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Levels, CompletedLevel,
                         ::testing::Values(Completion{11, false, 12, 12}, Completion{LevelCount - 1, true, 0, 0}));

TEST_F(LevelEndTest, APushUnderWayWhenTheTimeRunsOutCompletesTheLevelInsteadOfARestart) {
    openProgressHolding(9);
    startLevel(SixtySecondLevel);
    openRecordingAudio();
    const Uint32 start = play.levelStartTick;
    // The robot in column 5 pushes the ball from column 6 to 7, where it touches the one in column
    // 8.
    setBoard(5, 8, Right, {{8, "......R.R"}});
    holdKey(SDLK_RIGHT);
    // Started 200 ms before the limit, the push is still sliding at 60000 and lands on the first
    // frame past its 300 ms, at 60101.
    frameAt(start + 59800);
    releaseKey(SDLK_RIGHT);
    ASSERT_EQ(play.stepTick, start + 59800);

    frameAt(start + 60000);
    EXPECT_EQ(play.timeUpTick, start + 60000);
    EXPECT_EQ(requestsOf(TimesUpSound), 1);

    frameAt(start + 60101);  // the push lands
    frameAt(start + 60102);  // the pair is marked: no ball is left
    const Uint32 done = start + 60102;
    EXPECT_EQ(play.levelDoneTick, done);
    EXPECT_EQ(requestsOf(CompleteSound), 1);
    EXPECT_LT(channelOf(TimesUpSound), channelOf(CompleteSound)) << "the time-up sound came first";
    EXPECT_EQ(readFile(ProgressPath), progressByte(SixtySecondLevel + 1));

    // This is the time-up at 60000 plus 1500; the completion stamped at 60102 overrides the
    // restart and leads on at 61603.
    frameAt(start + 61500);  // when the time-up would restart the level
    EXPECT_EQ(play.levelStartTick, start) << "a completed level is not restarted";
    expectStandingLevel();
    expectLevelDoneBanner();
    EXPECT_TRUE(screenMatchesExpected()) << "the completion banner, not the time-up banner";

    frameAt(done + 1501);
    EXPECT_EQ(play.levelIndex, SixtySecondLevel + 1);
    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_EQ(play.levelDoneTick, 0u);
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
}

TEST_F(LevelEndTest, LastBallsMarkedOnTheLimitsFrameSoundTimeUpThenCompletion) {
    startLevel(SixtySecondLevel);
    openRecordingAudio();
    const Uint32 start = play.levelStartTick;
    // Two like balls in column 2, one above the other, so they are marked on the first frame
    // drawn, which is the one at the limit.
    setBoard(10, 12, Up, {{3, "..G"}, {4, "..G"}});

    frameAt(start + 60000);
    EXPECT_EQ(play.timeUpTick, start + 60000);
    EXPECT_EQ(play.levelDoneTick, start + 60000);
    ASSERT_EQ(requestsOf(BallSound), 1);
    ASSERT_EQ(requestsOf(TimesUpSound), 1);
    ASSERT_EQ(requestsOf(CompleteSound), 1);
    EXPECT_LT(channelOf(BallSound), channelOf(TimesUpSound));
    EXPECT_LT(channelOf(TimesUpSound), channelOf(CompleteSound));
    expectStandingLevel();
    expectLevelDoneBanner();
    EXPECT_TRUE(screenMatchesExpected());

    // Both ends were stamped on the same frame: at 1500 ms the restart would be due but is passed
    // over, and one millisecond later the next level comes.
    frameAt(start + 61500);
    EXPECT_EQ(play.levelIndex, SixtySecondLevel);
    frameAt(start + 61501);
    EXPECT_EQ(play.levelIndex, SixtySecondLevel + 1);
    EXPECT_EQ(play.timeUpTick, 0u);
}

}  // namespace
}  // namespace kulibrix
