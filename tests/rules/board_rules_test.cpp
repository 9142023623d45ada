// The rules of the board: moves and pushes, the grouping scan, the ball count and
// the vanishing frames.

#include <gtest/gtest.h>

#include "board_text.h"
#include "play/board_rules.h"

namespace kulibrix {
namespace {

using rules::attemptMove;
using rules::completeStep;
using testing::boardFromRows;
using testing::robotAt;

// ---- Moving and pushing

struct RefusedMove {
    const char* name;
    int x;
    int y;
    Direction d;
    // An initializer_list only refers to its elements. The nested braces in the case array keep
    // those elements alive as long as the array itself, so a case must not be copied somewhere
    // that outlives it.
    std::initializer_list<testing::Placed> cells;
};

// Each case has to fail for a reason of its own: a wall ahead, the edge of the board ahead, or a
// ball whose landing cell is taken or off the board. In "ball against wall" the robot at (5, 5)
// goes left into the ball at (4, 5), which would land on the wall at (3, 5).
TEST(RuleMove, RefusedMovesOnlyTurnTheRobot) {
    const RefusedMove cases[] = {
        {"wall ahead", 5, 5, Right, {{6, 5, 1}}},
        {"bevelled wall ahead", 5, 5, Up, {{5, 4, 4}}},
        {"top edge", 5, 0, Up, {}},
        {"left edge", 0, 5, Left, {}},
        {"right edge", 19, 5, Right, {}},
        {"bottom edge", 5, 14, Down, {}},
        {"ball against wall", 5, 5, Left, {{4, 5, RedBall}, {3, 5, 0}}},
        {"ball against ball", 5, 5, Down, {{5, 6, BlueBall}, {5, 7, GreenBall}}},
        {"ball against same ball", 5, 5, Right, {{6, 5, RedBall}, {7, 5, RedBall}}},
        {"ball in column 0 pushed left", 1, 5, Left, {{0, 5, RedBall}}},
        {"ball in column 19 pushed right", 18, 5, Right, {{19, 5, RedBall}}},
        {"ball in row 0 pushed up", 5, 1, Up, {{5, 0, RedBall}}},
        {"ball in row 14 pushed down", 5, 13, Down, {{5, 14, RedBall}}},
    };
    for (const RefusedMove& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRecord level = robotAt(c.x, c.y, c.cells);
        // Starts the robot facing another way than the move, so the check on facing fails if a
        // refused move does not turn it. Up starts as Down, and the other three directions start
        // as Up.
        level.facing = c.d == Up ? Down : Up;
        const Board before = level.cells;

        EXPECT_FALSE(attemptMove(level, c.d));
        EXPECT_EQ(level.facing, c.d);
        EXPECT_EQ(level.playerX, c.x);
        EXPECT_EQ(level.playerY, c.y);
        EXPECT_EQ(level.cells, before);
    }
}

TEST(RuleMove, WalksIntoAnEmptyCellInEachDirection) {
    struct Walk {
        Direction d;
        int toX;
        int toY;
    };
    for (const Walk w : {Walk{Up, 7, 6}, Walk{Left, 6, 7}, Walk{Right, 8, 7}, Walk{Down, 7, 8}}) {
        SCOPED_TRACE(int(w.d));
        // The ball lies two rows below the start. After the walk down to (7, 8) the robot faces it
        // from the next cell, which shows that completeStep does not shift a ball merely because
        // it lies ahead.
        LevelRecord level = robotAt(7, 7, {{7, 9, RedBall}});
        const Board before = level.cells;
        ASSERT_TRUE(attemptMove(level, w.d));
        EXPECT_EQ(level.facing, w.d);
        EXPECT_EQ(level.playerX, w.toX);
        EXPECT_EQ(level.playerY, w.toY);
        // A walk ends with completeStep just as a push does, but here the robot's cell holds no
        // ball to carry on.
        completeStep(level);
        EXPECT_EQ(level.cells, before) << "a walk moves nothing";
    }
}

struct Push {
    const char* name;
    int x;
    int y;
    Direction d;
    Cell ball;
    // The landing cell is two steps from the robot's start: one step to the ball and one more for
    // the push.
    int landX;
    int landY;
};

// A push takes two calls. attemptMove puts the robot on the ball's cell and leaves the board as it
// is, then completeStep moves the ball one cell further. In the "left" case the robot goes from
// (5, 5) to (4, 5), and the ball goes from (4, 5) to (3, 5) only in the second call.
TEST(RuleMove, PushCarriesTheBallUntilTheStepEnds) {
    const Push cases[] = {
        {"up", 5, 5, Up, RedBall, 5, 3},
        {"left", 5, 5, Left, BlueBall, 3, 5},
        {"right", 10, 7, Right, GreenBall, 12, 7},
        {"down", 5, 5, Down, PurpleBall, 5, 7},
        {"from column 1 to 0", 2, 5, Left, RedBall, 0, 5},
        {"from column 18 to 19", 17, 5, Right, RedBall, 19, 5},
        {"from row 13 to 14", 5, 12, Down, RedBall, 5, 14},
        {"a marked ball is pushable too", 5, 5, Right, MarkedBall, 7, 5},
    };
    for (const Push& c : cases) {
        SCOPED_TRACE(c.name);
        const rules::Offset o = rules::directionOffset(c.d);
        // One step from the start is both the ball's cell and the cell where the robot must end
        // up.
        const int ballX = c.x + o.dx;
        const int ballY = c.y + o.dy;
        LevelRecord level = robotAt(c.x, c.y, {{ballX, ballY, c.ball}});

        ASSERT_TRUE(attemptMove(level, c.d));
        EXPECT_EQ(level.playerX, ballX);
        EXPECT_EQ(level.playerY, ballY);
        EXPECT_EQ(at(level.cells, ballX, ballY), c.ball) << "still in the robot's cell";
        // The ball must not be in two cells at once while the step is running.
        EXPECT_EQ(at(level.cells, c.landX, c.landY), EmptyCell);

        completeStep(level);
        EXPECT_EQ(at(level.cells, ballX, ballY), EmptyCell);
        EXPECT_EQ(at(level.cells, c.landX, c.landY), c.ball);
        // countBalls leaves marked balls out, so the marked case expects 0 although the cell has
        // moved like the others.
        EXPECT_EQ(rules::countBalls(level.cells), rules::isBall(c.ball) ? 1 : 0);
    }
}

TEST(RuleMove, PushedBallLandsNextToItsPartnerAndIsMarked) {
    LevelRecord level = robotAt(10, 7, {{11, 7, RedBall}, {13, 7, RedBall}});
    ASSERT_TRUE(attemptMove(level, Right));
    // Before completeStep the balls are at columns 11 and 13 with an empty cell between them, so
    // nothing touches. Afterwards they are at 12 and 13, and both are marked. A scan between the
    // two calls therefore misses the group.
    EXPECT_EQ(rules::markTouchingBalls(level.cells), 0) << "the ball is still in the robot's cell";
    completeStep(level);
    EXPECT_EQ(rules::markTouchingBalls(level.cells), 2);
    EXPECT_EQ(at(level.cells, 12, 7), MarkedBall);
    EXPECT_EQ(at(level.cells, 13, 7), MarkedBall);
}

// ---- Grouping scan

struct Scan {
    const char* name;
    // Each entry is a row number and that row's text, read from column 0, with '.' for an empty
    // cell.
    std::initializer_list<testing::TextRow> before;
    std::initializer_list<testing::TextRow> after;  // '#' marked
    // The value the scan must return: the number of cells it marked, not the number of groups.
    int marked;
};

TEST(BoardScan, MarksEveryBallTouchingItsColourAndNothingElse) {
    const Scan cases[] = {
        {"horizontal pair", {{5, "..RR.."}}, {{5, "..##.."}}, 2},
        {"vertical pair", {{5, "..B"}, {6, "..B"}}, {{5, "..#"}, {6, "..#"}}, 2},
        {"line of three", {{3, ".GGG."}}, {{3, ".###."}}, 3},
        {"L shape", {{4, ".P"}, {5, ".P"}, {6, ".PP"}}, {{4, ".#"}, {5, ".#"}, {6, ".##"}}, 4},
        {"cross of five", {{6, "...R"}, {7, "..RRR"}, {8, "...R"}}, {{6, "...#"}, {7, "..###"}, {8, "...#"}}, 5},
        {"two groups at once",
         {{2, "RR...."}, {9, "....G"}, {10, "....G"}},
         {{2, "##...."}, {9, "....#"}, {10, "....#"}},
         4},
        {"touching only at a corner", {{5, "R."}, {6, ".R"}}, {{5, "R."}, {6, ".R"}}, 0},
        {"different colours side by side", {{5, "RBGP"}, {6, "BRPG"}}, {{5, "RBGP"}, {6, "BRPG"}}, 0},
        {"column 19 and the next row's column 0",
         {{4, "...................R"}, {5, "R"}},
         {{4, "...................R"}, {5, "R"}},
         0},
        {"top and bottom rows",
         {{0, "B"}, {1, "B"}, {13, ".G"}, {14, ".G"}},
         {{0, "#"}, {1, "#"}, {13, ".#"}, {14, ".#"}},
         4},
        {"a ball of its colour next to marked and shrunk cells stays", {{5, "R#R~R"}}, {{5, "R#R~R"}}, 0},
        {"walls of one value never match", {{5, "11"}, {6, "00"}}, {{5, "11"}, {6, "00"}}, 0},
        {"a group and a lone ball of its colour", {{5, "BB.B"}}, {{5, "##.B"}}, 2},
    };
    for (const Scan& c : cases) {
        SCOPED_TRACE(c.name);
        Board cells = boardFromRows(c.before);
        EXPECT_EQ(rules::markTouchingBalls(cells), c.marked);
        EXPECT_EQ(cells, boardFromRows(c.after));
    }
}

// Covers the corners and edges, where a cell has fewer than four neighbours, and the largest count
// the scan can return.
TEST(BoardScan, AFullBoardOfOneColourIsMarkedWhole) {
    Board cells;
    cells.fill(GreenBall);
    EXPECT_EQ(rules::markTouchingBalls(cells), BoardCellCount);
    for (Cell c : cells) EXPECT_EQ(c, MarkedBall);
}

// ---- Ball count and vanishing

TEST(BoardVanish, CountSeesOnlyBallsInPlay) {
    // The four colours in row 3 and the red ball in the last cell of the board make 5. The marked
    // ball, the shrunk ball and the walls add nothing.
    const Board cells = boardFromRows({{3, "RBGP#~01234"}, {14, "...................R"}});
    EXPECT_EQ(rules::countBalls(cells), 5);
    EXPECT_EQ(rules::countBalls(testing::emptyBoard()), 0);
}

TEST(BoardVanish, ShrinkThenClearTakeEveryVanishingCell) {
    Board cells = boardFromRows({{3, "R#~.1"}, {12, "..##B"}});
    at(cells, 19, 14) = 200;  // any value past the balls vanishes

    rules::shrinkVanishing(cells);
    EXPECT_EQ(cells, [] {
        Board b = boardFromRows({{3, "R~~.1"}, {12, "..~~B"}});
        at(b, 19, 14) = ShrunkBall;
        return b;
    }());

    rules::clearVanishing(cells);
    EXPECT_EQ(cells, boardFromRows({{3, "R...1"}, {12, "....B"}}));
}

TEST(BoardVanish, ClearingRightAfterMarkingEmptiesTheGroup) {
    Board cells = boardFromRows({{7, ".RR.G"}, {8, "..R.G"}});
    // Three touching red balls and two green ones give 5. The column between the groups is empty,
    // and different colours would not join anyway.
    ASSERT_EQ(rules::markTouchingBalls(cells), 5);
    // Clearing does not depend on a shrinking pass having run first.
    rules::clearVanishing(cells);
    EXPECT_EQ(cells, testing::emptyBoard());
}

}  // namespace
}  // namespace kulibrix
