// The robot's moves through the play screen's frames: which held arrow wins, what a
// refused move does, where a step and a pushed ball are drawn, and walking with a key held.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "assets/sounds.h"
#include "play/board_rules.h"
#include "play/play_context.h"
#include "play_fixture.h"

namespace kulibrix {
namespace {

using testing_support::arrowKeyFor;
using testing_support::BoardRow;
using testing_support::PlayTest;
using testing_support::Tile;

using MovementTest = PlayTest;

// ---- Which held key is taken

struct HeldKeys {
    const char* name;
    std::vector<SDLKey> held;
    bool wallAbove;  // UP is then refused, yet still taken first
    Direction facing;
    int x, y;  // the robot's cell after the frame, from (10, 7)
};

void PrintTo(const HeldKeys& c, std::ostream* os) { *os << c.name; }

std::string testName(const char* name) {
    std::string s = name;
    for (char& ch : s)
        if (ch == ' ') ch = '_';
    return s;
}

class KeyPriority : public PlayTest, public ::testing::WithParamInterface<HeldKeys> {};

TEST_P(KeyPriority, TheFirstHeldOfUpLeftRightDownIsTaken) {
    const HeldKeys& c = GetParam();
    startLevel(0);
    setBoard(10, 7, Down, {{0, "R"}});
    if (c.wallAbove) cellAt(10, 6) = 1;
    for (const SDLKey key : c.held) holdKey(key);

    frameAfter(5);

    EXPECT_EQ(play.level.facing, c.facing);
    EXPECT_EQ(play.level.playerX, c.x);
    EXPECT_EQ(play.level.playerY, c.y);
    const bool moved = c.x != 10 || c.y != 7;
    EXPECT_EQ(play.stepTick, moved ? testing_support::fakeTicks : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    HeldSets, KeyPriority,
    ::testing::Values(HeldKeys{"all four", {SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT, SDLK_UP}, false, Up, 10, 6},
                      HeldKeys{"left and right", {SDLK_RIGHT, SDLK_LEFT}, false, Left, 9, 7},
                      HeldKeys{"right and down", {SDLK_DOWN, SDLK_RIGHT}, false, Right, 11, 7},
                      HeldKeys{"left and down", {SDLK_DOWN, SDLK_LEFT}, false, Left, 9, 7},
                      HeldKeys{"up and down", {SDLK_DOWN, SDLK_UP}, false, Up, 10, 6},
                      HeldKeys{"down alone", {SDLK_DOWN}, false, Down, 10, 8},
                      HeldKeys{"no arrow", {SDLK_SPACE, SDLK_a}, false, Down, 10, 7},
                      HeldKeys{"up refused beats right", {SDLK_UP, SDLK_RIGHT}, true, Up, 10, 7}),
    [](const auto& info) { return testName(info.param.name); });

// ---- Refused moves turn the robot and do nothing else

struct Refusal {
    const char* name;
    int x, y;
    BoardRow row;
    Direction toward;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusedMove : public PlayTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedMove, OnlyTurnsTheRobot) {
    const Refusal& c = GetParam();
    startLevel(0);
    openRecordingAudio();
    setBoard(c.x, c.y, c.toward == Down ? Up : Down, {c.row, {13, "................B"}});
    const Board board = play.level.cells;
    holdKey(arrowKeyFor(c.toward));

    // Held over several frames, the move is tried again on each and refused each time.
    for (int frame = 0; frame < 3; ++frame) frameAfter(150);

    EXPECT_EQ(play.level.facing, c.toward);
    EXPECT_EQ(play.level.playerX, c.x);
    EXPECT_EQ(play.level.playerY, c.y);
    EXPECT_EQ(play.level.cells, board);
    EXPECT_EQ(play.stepTick, 0u);
    for (Mix_Chunk* sound : {BallSound, CompleteSound, TimesUpSound, MenuSelectSound})
        EXPECT_EQ(requestsOf(sound), 0);

    // The turn shows: the robot is drawn in its cell with the new facing.
    expectBackground();
    expectRobot(c.toward, c.x * Tile, c.y * Tile);
    EXPECT_TRUE(
        screenMatchesExpected({static_cast<Sint16>(c.x * Tile), static_cast<Sint16>(c.y * Tile), Tile, Tile}));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, RefusedMove,
                         ::testing::Values(Refusal{"wall", 10, 7, {7, "...........0"}, Right},
                                           Refusal{"other wall", 10, 7, {7, ".........4"}, Left},
                                           Refusal{"top edge", 10, 0, {7, ""}, Up},
                                           Refusal{"left edge", 0, 7, {7, ""}, Left},
                                           Refusal{"right edge", 19, 7, {7, ""}, Right},
                                           Refusal{"bottom edge", 10, 14, {7, ""}, Down},
                                           Refusal{"ball against wall", 10, 7, {7, "...........R2"}, Right},
                                           Refusal{"ball against ball", 10, 7, {7, "........BR"}, Left},
                                           Refusal{"ball in column 0", 1, 7, {7, "G"}, Left},
                                           Refusal{"ball in column 19", 18, 7, {7, "...................P"}, Right},
                                           Refusal{"ball in row 0", 10, 1, {0, "..........G"}, Up},
                                           Refusal{"ball in row 14", 4, 13, {14, "....R"}, Down}),
                         [](const auto& info) { return testName(info.param.name); });

// ---- A push, drawn frame by frame

struct Push {
    const char* name;
    Direction direction;
    int robotX, robotY;  // start cell; the ball lies one cell further
    int robotAt100[2], ballAt100[2];
    int robotAt300[2], ballAt300[2];
    int landsX, landsY;
};

void PrintTo(const Push& c, std::ostream* os) { *os << c.name; }

class PushDrawing : public PlayTest, public ::testing::WithParamInterface<Push> {};

TEST_P(PushDrawing, RobotAndBallSlideTogetherAndTheBallLandsAfter300ms) {
    const Push& c = GetParam();
    startLevel(0);
    openRecordingAudio();
    const auto o = rules::directionOffset(c.direction);
    setBoard(c.robotX, c.robotY, Up, {});
    const int ballX = c.robotX + o.dx, ballY = c.robotY + o.dy;
    cellAt(ballX, ballY) = RedBall;
    cellAt(0, 0) = BlueBall;  // one more ball, so that the level is not complete

    holdKey(arrowKeyFor(c.direction));
    frameAfter(5);
    releaseKey(arrowKeyFor(c.direction));
    const Uint32 stepStart = testing_support::fakeTicks;
    ASSERT_EQ(play.stepTick, stepStart);
    EXPECT_EQ(play.level.playerX, ballX);
    EXPECT_EQ(play.level.playerY, ballY);

    // The area the robot and the ball cover: from the robot's old cell to the ball's new one.
    const SDL_Rect area{static_cast<Sint16>(std::min(c.robotX, c.landsX) * Tile),
                        static_cast<Sint16>(std::min(c.robotY, c.landsY) * Tile),
                        static_cast<Uint16>((o.dx != 0 ? 3 : 1) * Tile),
                        static_cast<Uint16>((o.dy != 0 ? 3 : 1) * Tile)};
    auto expectDrawn = [&](const int robot[2], const int ball[2]) {
        expectBackground();
        expectRobot(c.direction, robot[0], robot[1]);
        expectTile(RedBall, ball[0], ball[1]);
        return screenMatchesExpected(area);
    };

    frameAt(stepStart + 100);
    EXPECT_TRUE(expectDrawn(c.robotAt100, c.ballAt100)) << "at 100 ms";
    frameAt(stepStart + 300);
    EXPECT_TRUE(expectDrawn(c.robotAt300, c.ballAt300)) << "at 300 ms";
    EXPECT_EQ(cellAt(ballX, ballY), RedBall) << "the ball stays in the robot's cell until the step ends";
    EXPECT_EQ(cellAt(c.landsX, c.landsY), EmptyCell);

    frameAt(stepStart + 301);
    EXPECT_EQ(play.stepTick, 0u);
    EXPECT_EQ(cellAt(c.landsX, c.landsY), RedBall);
    EXPECT_EQ(cellAt(ballX, ballY), EmptyCell);
    // Landed: the robot in its cell, the ball drawn as an ordinary board cell.
    EXPECT_TRUE(expectDrawn(c.robotAt300, c.ballAt300)) << "at 301 ms";
    EXPECT_EQ(requestsOf(BallSound), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, PushDrawing,
    ::testing::Values(Push{"right", Right, 10, 8, {166, 128}, {182, 128}, {176, 128}, {192, 128}, 12, 8},
                      Push{"left_into_column_0", Left, 2, 8, {26, 128}, {10, 128}, {16, 128}, {0, 128}, 0, 8},
                      Push{"up", Up, 10, 8, {160, 122}, {160, 106}, {160, 112}, {160, 96}, 10, 6},
                      Push{"down", Down, 10, 8, {160, 134}, {160, 150}, {160, 144}, {160, 160}, 10, 10}),
    [](const auto& info) { return testName(info.param.name); });

TEST_F(MovementTest, TheSlideOffsetFollowsTheElapsedTime) {
    startLevel(0);
    setBoard(10, 7, Right, {{0, "R"}});
    holdKey(SDLK_RIGHT);
    frameAfter(5);
    releaseKey(SDLK_RIGHT);
    const Uint32 stepStart = play.stepTick;
    ASSERT_NE(stepStart, 0u);

    // Elapsed ms into the step and the pixels the robot is drawn back toward column 10.
    constexpr struct {
        Uint32 elapsed;
        int offset;
    } Cases[] = {{1, 15}, {18, 15}, {19, 14}, {150, 8}, {263, 1}, {281, 1}, {282, 0}, {300, 0}};
    const SDL_Rect row{160, 112, 3 * Tile, Tile};
    for (const auto& c : Cases) {
        frameAt(stepStart + c.elapsed);
        expectBackground();
        expectRobot(Right, 11 * Tile - c.offset, 7 * Tile);
        EXPECT_TRUE(screenMatchesExpected(row)) << c.elapsed << " ms into the step";
    }
}

// ---- Walking with a key held

TEST_F(MovementTest, AHeldKeyWalksCellByCellEachStepBeginningOnTheFrameThatEndedTheLast) {
    startLevel(0);
    setBoard(2, 7, Right, {{0, "R"}});
    holdKey(SDLK_RIGHT);
    frameAfter(5);
    Uint32 stepStart = testing_support::fakeTicks;
    ASSERT_EQ(play.stepTick, stepStart);

    // Frames at uneven intervals: the next step starts on the first frame from 301 ms,
    // stamped with that frame's tick.
    constexpr Uint32 Gaps[] = {301, 310, 450, 301};
    for (int step = 0; step < 4; ++step) {
        frameAt(stepStart + 100);
        frameAt(stepStart + 300);
        EXPECT_EQ(play.level.playerX, 3 + step) << "still sliding";
        EXPECT_EQ(play.stepTick, stepStart);

        frameAt(stepStart + Gaps[step]);
        stepStart = testing_support::fakeTicks;
        EXPECT_EQ(play.stepTick, stepStart) << "step " << step + 2 << " begins on the ending frame";
        EXPECT_EQ(play.level.playerX, 4 + step);
    }

    // Let go: the step in progress ends and no other begins.
    releaseKey(SDLK_RIGHT);
    frameAt(stepStart + 301);
    EXPECT_EQ(play.stepTick, 0u);
    EXPECT_EQ(play.level.playerX, 7);
}

}  // namespace
}  // namespace kulibrix
