// Touching balls of one colour through the play screen's frames: the scan marks them on
// the frame after they meet, with one ball sound, and they vanish 201 ms later.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "assets/sounds.h"
#include "play/board_rules.h"
#include "play/play_context.h"
#include "play_fixture.h"

namespace kulibrix {
namespace {

using testing_support::boardFromRows;
using testing_support::BoardRow;
using testing_support::PlayTest;
using testing_support::Tile;

using VanishingTest = PlayTest;

// The pixels of one or more neighbouring cells in a row, one tile high. SDL_Rect has 16-bit
// fields, and brace initialisation does not narrow an int silently, hence the casts.
SDL_Rect cellArea(int x, int y, int columns = 1) {
    return {static_cast<Sint16>(x * Tile), static_cast<Sint16>(y * Tile), static_cast<Uint16>(columns * Tile),
            Tile};
}

TEST_F(VanishingTest, APushedBallAndItsPartnerAreMarkedOnTheNextFrameAndGoneAfter201ms) {
    startLevel(0);
    openRecordingAudio();
    // The push takes the ball from column 6 to column 7, next to its partner in column 8. The blue
    // ball keeps the level from being complete when the pair is gone.
    setBoard(5, 8, Right, {{0, "B"}, {8, "......R.R"}});
    holdKey(SDLK_RIGHT);
    frameAfter(5);
    releaseKey(SDLK_RIGHT);
    const Uint32 stepStart = play.stepTick;
    ASSERT_NE(stepStart, 0u);

    frameAt(stepStart + 301);
    ASSERT_EQ(cellAt(7, 8), RedBall) << "landed next to its partner";
    EXPECT_EQ(cellAt(8, 8), RedBall) << "not marked on the landing frame";
    EXPECT_EQ(play.vanishTick, 0u);
    EXPECT_EQ(requestsOf(BallSound), 0);

    // The robot is held back while the pair vanishes, and starts on the frame it is over.
    holdKey(SDLK_UP);
    // The times sit on both sides of the change: full size up to and including 100 ms, shrunk from
    // 101 to 200. The frame at 201 ms is checked after the loop.
    constexpr struct {
        Uint32 after;  // ms after the marking frame
        Cell cell;
    } Frames[] = {{0, MarkedBall}, {50, MarkedBall}, {100, MarkedBall}, {101, ShrunkBall}, {200, ShrunkBall}};
    // One millisecond after the landing frame, the first frame whose scan finds the two balls
    // together.
    const Uint32 marked = stepStart + 302;
    for (const auto& f : Frames) {
        frameAt(marked + f.after);
        EXPECT_EQ(cellAt(7, 8), f.cell) << f.after << " ms after the marking";
        EXPECT_EQ(cellAt(8, 8), f.cell) << f.after << " ms after the marking";
        EXPECT_EQ(play.vanishTick, marked);
        EXPECT_EQ(play.stepTick, 0u) << "no move while the balls vanish";
        EXPECT_EQ(requestsOf(BallSound), 1) << "one ball sound for the marking, none for the animation";
        expectBackground();
        expectTile(f.cell, 7 * Tile, 8 * Tile);
        expectTile(f.cell, 8 * Tile, 8 * Tile);
        // The expected frame holds the background and these two tiles but no robot or countdown,
        // so only the pair's cells are compared.
        EXPECT_TRUE(screenMatchesExpected(cellArea(7, 8, 2))) << f.after << " ms after the marking";
    }

    frameAt(marked + 201);
    EXPECT_EQ(cellAt(7, 8), EmptyCell);
    EXPECT_EQ(cellAt(8, 8), EmptyCell);
    EXPECT_EQ(play.vanishTick, 0u);
    // The keys are read after the vanishing is dealt with, so no extra frame passes before the
    // robot starts. Its row changes at once, at the start of the step.
    EXPECT_EQ(play.stepTick, marked + 201) << "the held key moves the robot on the frame the balls are gone";
    EXPECT_EQ(play.level.playerY, 7);
    EXPECT_EQ(requestsOf(BallSound), 1);
    expectBackground();
    EXPECT_TRUE(screenMatchesExpected(cellArea(7, 8, 2))) << "vanished balls are not drawn";
}

// ---- Which balls one scan marks

struct Shape {
    const char* name;
    std::vector<BoardRow> before;
    std::vector<BoardRow> after;  // the same rows once the frame has run
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Runs a single frame on each board and compares the whole result, so a ball marked wrongly shows
// as well as one missed.
class GroupShape : public PlayTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(GroupShape, EveryBallTouchingItsColourIsMarkedWithOneSound) {
    const Shape& s = GetParam();
    startLevel(0);
    openRecordingAudio();
    // The parameter is const, so the rows are copied before the lone ball is added. It goes into
    // both lists, as it must come through the scan unchanged.
    std::vector<BoardRow> before = s.before;
    std::vector<BoardRow> after = s.after;
    before.push_back({0, "...................B"});  // a lone ball: the level is not complete
    after.push_back({0, "...................B"});
    play.level.cells = boardFromRows(before);
    play.level.playerX = 10;
    // Row 12 is used by none of the shapes, so the robot never stands on one of their balls.
    play.level.playerY = 12;

    frameAfter(5);

    const Board expected = boardFromRows(after);
    EXPECT_EQ(play.level.cells, expected);
    // Shapes with the same rows before and after expect no marking, hence no sound and no stamp.
    // That includes the board which already holds a marked ball.
    const bool anyMarked = expected != boardFromRows(before);
    EXPECT_EQ(requestsOf(BallSound), anyMarked ? 1 : 0);
    EXPECT_EQ(play.vanishTick, anyMarked ? testing_support::fakeTicks : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, GroupShape,
    ::testing::Values(
        Shape{"pair_side_by_side", {{5, "..RR"}}, {{5, "..##"}}},
        Shape{"pair_one_above_the_other", {{5, "..G"}, {6, "..G"}}, {{5, "..#"}, {6, "..#"}}},
        Shape{"line_of_three", {{5, "..BBB"}}, {{5, "..###"}}},
        Shape{"cross_of_five", {{4, "...P"}, {5, "..PPP"}, {6, "...P"}}, {{4, "...#"}, {5, "..###"}, {6, "...#"}}},
        Shape{"l_shape", {{4, "..R"}, {5, "..RR"}}, {{4, "..#"}, {5, "..##"}}},
        Shape{"two_groups_at_once",
              {{3, "RR"}, {9, "......G"}, {10, "......G"}},
              {{3, "##"}, {9, "......#"}, {10, "......#"}}},
        Shape{"pair_in_the_last_row_and_column", {{14, "..................GG"}}, {{14, "..................##"}}},
        Shape{"row_ends_do_not_wrap",
              {{5, "...................R"}, {6, "R"}},
              {{5, "...................R"}, {6, "R"}}},
        Shape{"corners_do_not_touch", {{5, "..R"}, {6, "...R"}}, {{5, "..R"}, {6, "...R"}}},
        Shape{"different_colours", {{5, "..RBGP"}, {6, "..BRPG"}}, {{5, "..RBGP"}, {6, "..BRPG"}}},
        Shape{"a_vanishing_ball_is_no_partner", {{5, "..R#R"}}, {{5, "..R#R"}}},
        Shape{"walls_are_no_partners", {{5, "..1R1"}, {6, "...1"}}, {{5, "..1R1"}, {6, "...1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A marked ball is no partner to others, so a scan that marks as it goes could strand a ball whose
// neighbours are done already. On a full board every ball but those at the edges has four
// neighbours to be confused by.
TEST_F(VanishingTest, ABoardFullOfOneColourHasEveryBallMarked) {
    startLevel(0);
    openRecordingAudio();
    play.level.cells.fill(GreenBall);
    // The robot's own cell is emptied, which is why one cell fewer than the whole board is
    // expected to be marked.
    cellAt(play.level.playerX, play.level.playerY) = EmptyCell;

    frameAfter(5);

    // Marked balls no longer count as balls, so the board counts as clear while they are still on
    // it.
    EXPECT_EQ(rules::countBalls(play.level.cells), 0);
    int marked = 0;
    for (const Cell c : play.level.cells) marked += c == MarkedBall;
    EXPECT_EQ(marked, BoardCellCount - 1);
    EXPECT_EQ(requestsOf(BallSound), 1);
}

// With the key held, the next push starts on the frame the first one lands, before the
// scan has seen the ball next to its partner.
TEST_F(VanishingTest, ABallMarkedWhileBeingPushedVanishesInFrontOfTheRobotAndThePushMovesNothing) {
    startLevel(0);
    openRecordingAudio();
    // At first the red balls touch only at a corner: column 6 of row 8 and column 7 of row 7. The
    // first push brings one directly below the other.
    setBoard(5, 8, Right, {{0, "B"}, {7, ".......R"}, {8, "......R"}});
    holdKey(SDLK_RIGHT);
    frameAfter(5);
    const Uint32 firstStep = play.stepTick;

    frameAt(firstStep + 301);
    const Uint32 secondStep = firstStep + 301;
    ASSERT_EQ(play.stepTick, secondStep);
    // The second step has begun, so the robot's cell is already column 7, where the first push
    // left the ball. Until this step ends, the ball stays in that cell and is drawn ahead of the
    // robot.
    ASSERT_EQ(play.level.playerX, 7);
    ASSERT_EQ(cellAt(7, 8), RedBall) << "carried in the robot's cell";

    // This scan comes one frame after the landing, when the second step is 1 ms old.
    const Uint32 marked = secondStep + 1;
    frameAt(marked);
    EXPECT_EQ(cellAt(7, 8), MarkedBall);
    EXPECT_EQ(cellAt(7, 7), MarkedBall);
    EXPECT_EQ(requestsOf(BallSound), 1);

    frameAt(marked + 101);
    EXPECT_EQ(cellAt(7, 8), ShrunkBall);

    // The frame that empties the cells still draws the shrunk ball ahead of the robot:
    // the pushed ball is drawn before the animation step.
    frameAt(marked + 201);
    EXPECT_EQ(cellAt(7, 8), EmptyCell);
    EXPECT_EQ(cellAt(7, 7), EmptyCell);
    const int robotX = 107;  // 202 ms into the step: 5 px short of column 7
    expectBackground();
    expectRobot(Right, robotX, 8 * Tile);
    // The ball keeps a whole tile's distance from the robot, so it is drawn at pixel 123.
    expectTile(ShrunkBall, robotX + Tile, 8 * Tile);
    // Columns 6 to 8 cover pixels 96 to 143, which takes in the robot at 107 and the ball up to
    // 138. Row 7 is compared too, as the partner must be gone from it.
    EXPECT_TRUE(screenMatchesExpected(cellArea(6, 7, 3)));
    EXPECT_TRUE(screenMatchesExpected(cellArea(6, 8, 3)));

    // Let go before the step ends, or a third step would start on that frame and stepTick would
    // not be 0.
    releaseKey(SDLK_RIGHT);
    frameAt(secondStep + 301);
    EXPECT_EQ(play.stepTick, 0u);
    EXPECT_EQ(play.level.playerX, 7);
    EXPECT_EQ(cellAt(8, 8), EmptyCell) << "nothing was left to push";
    // The blue ball in the corner is the one left.
    EXPECT_EQ(rules::countBalls(play.level.cells), 1);
    EXPECT_EQ(requestsOf(BallSound), 1);
}

}  // namespace
}  // namespace kulibrix
