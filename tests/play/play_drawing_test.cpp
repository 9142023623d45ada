// What a frame of the play screen draws, compared pixel by pixel with a frame composed
// from the built-in pictures, and what a failed blit leaves undone until the next frame.
#include <gtest/gtest.h>

#include "assets/sounds.h"
#include "persist/progress_file.h"
#include "play/board_rules.h"
#include "play/level_table.h"
#include "play/play_context.h"
#include "play_fixture.h"

namespace kulibrix {
namespace {

using testing_support::fakeTicks;
using testing_support::PlayTest;
using testing_support::ProgressPath;
using testing_support::readFile;
using testing_support::Tile;

using PlayDrawingTest = PlayTest;

TEST_F(PlayDrawingTest, TheFirstFrameOfLevel1) {
    const Board& cells = LevelTable[0].cells;
    int walls = 0, balls = 0;
    for (const Cell c : cells) {
        walls += rules::isWall(c);
        balls += rules::isBall(c);
    }
    // The counts pin the table's data. The expected board is composed from the same table, so a
    // damaged table would change both frames alike and the comparison would still pass.
    ASSERT_EQ(walls, 40);
    ASSERT_EQ(balls, 8);

    startLevel(0);
    paintScreen();
    frameAfter(0);

    expectBackground();
    // Column 10 and row 8, at 16 pixels a tile, give 160 and 128.
    expectRobot(Right, 160, 128);
    expectBoard(cells, 10, 8);
    expectCountdown("100");
    EXPECT_TRUE(screenMatchesExpected());
}

TEST_F(PlayDrawingTest, EveryCellIsDrawnAsTheTileOfItsValueAndEmptyCellsNotAtAll) {
    startLevel(0);
    // Row 5 spells the values 0 to 10, so column and value are the same number there. Row 6 puts
    // an empty cell before each value, so that a tile spilling over its edge or a drawn empty cell
    // would show.
    setBoard(10, 8, Right, {{5, "01234RBGP#~"}, {6, ".0.1.2.3.4.R.B.G.P.#"}});
    paintScreen();
    frameAfter(5);

    expectBackground();
    expectRobot(Right, 160, 128);
    for (int x = 0; x <= 10; ++x) expectTile(static_cast<Cell>(x), x * Tile, 5 * Tile);
    for (int x = 1; x < 20; x += 2) {
        // The loop visits the odd columns, so x / 2 counts from 0 to 9: column 1 holds the value
        // 0, column 11 the red ball and column 19 the marked one.
        const Cell values[] = {0, 1, 2, 3, 4, RedBall, BlueBall, GreenBall, PurpleBall, MarkedBall};
        expectTile(values[x / 2], x * Tile, 6 * Tile);
    }
    expectCountdown("100");
    EXPECT_TRUE(screenMatchesExpected());
}

// ---- A failed robot blit: the frame stops after the robot's place is worked out

TEST_F(PlayDrawingTest, AFailedRobotBlitStillEndsTheStepButPollsNoKey) {
    startLevel(0);
    // The blue ball in the corner keeps the level from being complete. The red one stands right
    // beside the robot, so the step pushes it from column 11 to column 12.
    setBoard(10, 8, Right, {{0, "B"}, {8, "...........R"}});
    holdKey(SDLK_RIGHT);
    frameAfter(5);
    const Uint32 stepStart = play.stepTick;
    ASSERT_NE(stepStart, 0u);

    // SDL refuses to blit from a locked surface, so the lock makes the robot's blit fail until the
    // sheet is unlocked. The background comes from another surface and is still drawn.
    ASSERT_EQ(SDL_LockSurface(play.pictures.playerSheet), 0);
    paintScreen();
    // At 301 ms the step is over. The key is still held, so a frame that went on to read the keys
    // would set stepTick again and move playerX to 12.
    frameAt(stepStart + 301);
    EXPECT_EQ(play.stepTick, 0u) << "the step ended";
    EXPECT_EQ(cellAt(12, 8), RedBall) << "the pushed ball landed";
    EXPECT_EQ(cellAt(11, 8), EmptyCell);
    EXPECT_EQ(play.level.playerX, 11) << "the held key was not read";
    expectBackground();
    EXPECT_TRUE(screenMatchesExpected()) << "the background alone";

    SDL_UnlockSurface(play.pictures.playerSheet);
    frameAfter(1);
    EXPECT_EQ(play.stepTick, fakeTicks);
    // The robot's cell changes when a step starts, not when it ends, so playerX is already 12
    // here.
    EXPECT_EQ(play.level.playerX, 12);
}

TEST_F(PlayDrawingTest, AFailedRobotBlitStillScansAndMarks) {
    startLevel(0);
    openRecordingAudio();
    // The red balls are neighbours from the outset, so the very first frame has to mark them.
    setBoard(10, 8, Right, {{0, "B"}, {3, "..RR"}});
    ASSERT_EQ(SDL_LockSurface(play.pictures.playerSheet), 0);
    frameAfter(5);
    EXPECT_EQ(cellAt(2, 3), MarkedBall);
    EXPECT_EQ(cellAt(3, 3), MarkedBall);
    EXPECT_EQ(play.vanishTick, fakeTicks);
    EXPECT_EQ(requestsOf(BallSound), 1);
    SDL_UnlockSurface(play.pictures.playerSheet);
}

TEST_F(PlayDrawingTest, AFailedRobotBlitPutsOffTheVanishingTheTimeCheckAndTheCompletion) {
    openProgressFile();
    startLevel(0);
    openRecordingAudio();
    const Uint32 start = play.levelStartTick;
    // The last two balls vanishing for 150 ms already, and the time just up.
    setBoard(10, 8, Right, {{3, "..##"}});
    fakeTicks = start + 100000;
    // The marked balls were put on the board without a scan, so their stamp is set by hand. Balls
    // keep their full size up to 100 ms, so at 150 ms an undisturbed frame would shrink them.
    play.vanishTick = fakeTicks - 150;

    ASSERT_EQ(SDL_LockSurface(play.pictures.playerSheet), 0);
    frameAfter(0);
    EXPECT_EQ(cellAt(2, 3), MarkedBall) << "not shrunk on the stopped frame";
    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_EQ(play.levelDoneTick, 0u);
    EXPECT_EQ(requestsOf(TimesUpSound), 0);
    EXPECT_EQ(requestsOf(CompleteSound), 0);
    // The file holds one byte, the zero-based index of the level to play next: 0 until level 1 is
    // completed, then 1.
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));

    SDL_UnlockSurface(play.pictures.playerSheet);
    // Everything put off happens in this one frame. The level is completed with the shrunk balls
    // still on the board, since vanishing balls no longer count.
    frameAfter(1);
    EXPECT_EQ(cellAt(2, 3), ShrunkBall);
    EXPECT_EQ(play.timeUpTick, fakeTicks);
    EXPECT_EQ(play.levelDoneTick, fakeTicks);
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
    EXPECT_EQ(requestsOf(CompleteSound), 1);
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\1'));
}

TEST_F(PlayDrawingTest, AFailedPushedBallBlitStopsTheFrameAfterTheRobot) {
    startLevel(0);
    openRecordingAudio();
    const Uint32 start = play.levelStartTick;
    setBoard(10, 8, Right, {{0, "B"}, {8, "...........R"}});
    holdKey(SDLK_RIGHT);
    frameAt(start + 99900);  // the push starts 100 ms before the time is up
    releaseKey(SDLK_RIGHT);

    // The balls are drawn from the tile sheet and the robot from its own, so the robot still
    // appears and the blit of the pushed ball is the first to fail.
    ASSERT_EQ(SDL_LockSurface(play.pictures.tileSheet), 0);
    paintScreen();
    frameAt(start + 100000);
    expectBackground();
    // At 100 ms about two thirds of the step remain. Of the 16 pixels to column 11, at pixel 176,
    // that leaves 10 whole ones.
    expectRobot(Right, 176 - 10, 128);
    EXPECT_TRUE(screenMatchesExpected()) << "the robot without its ball";
    EXPECT_EQ(play.timeUpTick, 0u) << "the time check waits";
    EXPECT_EQ(requestsOf(TimesUpSound), 0);

    SDL_UnlockSurface(play.pictures.tileSheet);
    frameAfter(1);
    EXPECT_EQ(play.timeUpTick, fakeTicks);
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
}

// ---- A failed board-cell blit: the robot is drawn, the cells and what follows are not

TEST_F(PlayDrawingTest, AFailedCellBlitLeavesTheCellsAndTheCountdownUndrawnAndPollsNoKey) {
    startLevel(0);
    openRecordingAudio();
    const Uint32 start = play.levelStartTick;
    holdKey(SDLK_UP);
    // No ball is being pushed here, so the first tile blit to fail is one of the board's cells.
    ASSERT_EQ(SDL_LockSurface(play.pictures.tileSheet), 0);

    paintScreen();
    frameAt(start + 1000);
    expectBackground();
    expectRobot(Right, 160, 128);
    EXPECT_TRUE(screenMatchesExpected()) << "background and robot only";
    EXPECT_EQ(play.stepTick, 0u) << "the held key was not read";
    EXPECT_EQ(play.level.playerY, 8);

    // The time check comes before the board: it still runs; the banner is not drawn.
    frameAt(start + 100000);
    EXPECT_EQ(play.timeUpTick, start + 100000);
    EXPECT_EQ(requestsOf(TimesUpSound), 1);
    // The expected frame composed above is compared again: reaching the time limit must not change
    // what the stopped frame shows.
    EXPECT_TRUE(screenMatchesExpected());

    SDL_UnlockSurface(play.pictures.tileSheet);
    frameAfter(1);
    expectBackground();
    expectRobot(Right, 160, 128);
    expectBoard(LevelTable[0].cells, 10, 8);
    expectTimeUpBanner();
    EXPECT_TRUE(screenMatchesExpected());
}

// ---- Failed blits at the end of the frame

TEST_F(PlayDrawingTest, AFailedCompletionBannerBlitPutsOffTheCompletionUntilItIsDrawn) {
    openProgressFile();
    startLevel(0);
    openRecordingAudio();
    setBoard(10, 8, Right, {{3, "..RR"}});
    ASSERT_EQ(SDL_LockSurface(play.pictures.levelDoneBanner), 0);
    frameAfter(5);
    // The pair was marked on the frame before and is past its 201 ms now. The board is clear, yet
    // the completion still waits for its banner.
    frameAfter(300);
    EXPECT_EQ(play.levelDoneTick, 0u);
    EXPECT_EQ(requestsOf(CompleteSound), 0);
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));

    SDL_UnlockSurface(play.pictures.levelDoneBanner);
    frameAfter(1);
    EXPECT_EQ(play.levelDoneTick, fakeTicks);
    EXPECT_EQ(requestsOf(CompleteSound), 1);
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\1'));
}

// The countdown comes after the board and is drawn in two parts, the clock first and then its
// digits. The keys are read after both, so a failed digit costs the number and the key.
TEST_F(PlayDrawingTest, AFailedDigitBlitLeavesTheClockAloneAndPollsNoKey) {
    startLevel(0);
    holdKey(SDLK_UP);
    ASSERT_EQ(SDL_LockSurface(play.pictures.digitSheet), 0);
    frameAfter(5);
    expectBackground();
    expectRobot(Right, 160, 128);
    expectBoard(LevelTable[0].cells, 10, 8);
    expectClock();
    EXPECT_TRUE(screenMatchesExpected()) << "the clock without digits";
    EXPECT_EQ(play.stepTick, 0u) << "the held key was not read";

    SDL_UnlockSurface(play.pictures.digitSheet);
    frameAfter(1);
    EXPECT_EQ(play.stepTick, fakeTicks);
}

}  // namespace
}  // namespace kulibrix
