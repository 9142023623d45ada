// The built-in levels against the design's table of headers and counts, and
// the properties of every board that the rules of play rely on.

#include <gtest/gtest.h>

#include <type_traits>

#include "play/board_rules.h"
#include "play/level_table.h"

namespace kulibrix {
namespace {

// One row of the design table. The ball columns hold one count per colour, while the last column
// adds up walls of all values.
struct ExpectedLevel {
    // The position in LevelTable, counted from 0. The level number beside it counts from 1.
    int index;
    int number;
    int playerX;
    int playerY;
    Direction facing;
    int timeLimit;
    int red;
    int blue;
    int green;
    int purple;
    int walls;
};

// index, number, x, y, facing, time limit, red, blue, green, purple, wall cells
constexpr ExpectedLevel Expected[] = {
    {0, 1, 10, 8, Right, 100, 2, 2, 2, 2, 40},   {1, 2, 15, 9, Left, 60, 4, 2, 2, 2, 49},
    {2, 3, 3, 5, Right, 60, 2, 4, 2, 4, 53},     {3, 4, 4, 9, Right, 60, 2, 4, 4, 2, 48},
    {4, 5, 12, 6, Right, 60, 3, 3, 3, 2, 47},    {5, 6, 9, 9, Up, 60, 4, 2, 4, 4, 50},
    {6, 7, 9, 7, Right, 60, 0, 3, 3, 0, 50},     {7, 8, 5, 7, Right, 60, 4, 3, 3, 2, 32},
    {8, 9, 3, 5, Down, 60, 4, 5, 3, 0, 49},      {9, 10, 11, 9, Up, 60, 3, 0, 3, 3, 48},
    {10, 11, 6, 7, Right, 100, 5, 5, 3, 3, 45},  {11, 12, 4, 5, Right, 60, 3, 3, 3, 3, 49},
    {12, 13, 3, 6, Right, 50, 3, 3, 3, 0, 45},   {13, 14, 10, 8, Right, 50, 0, 17, 0, 0, 49},
    {14, 15, 8, 7, Right, 50, 0, 0, 5, 4, 30},   {15, 16, 9, 7, Right, 50, 2, 3, 2, 0, 48},
    {16, 17, 4, 9, Right, 60, 3, 3, 3, 3, 36},   {17, 18, 10, 7, Right, 60, 3, 2, 3, 2, 26},
    {18, 19, 10, 6, Right, 100, 8, 0, 8, 0, 40}, {19, 20, 10, 9, Right, 100, 0, 3, 3, 0, 45},
    {20, 21, 10, 7, Right, 100, 2, 3, 6, 2, 46}, {21, 22, 11, 8, Right, 100, 4, 5, 4, 0, 40},
    {22, 23, 9, 7, Right, 100, 2, 2, 2, 3, 32},  {23, 24, 6, 6, Right, 100, 3, 3, 3, 2, 34},
    {24, 25, 13, 7, Right, 100, 3, 3, 2, 2, 39}, {25, 26, 5, 5, Right, 100, 2, 3, 5, 2, 44},
    {26, 27, 11, 9, Right, 100, 2, 3, 2, 4, 40}, {27, 28, 16, 5, Right, 100, 2, 3, 2, 3, 45},
    {28, 29, 4, 6, Right, 100, 0, 18, 3, 0, 36}, {29, 30, 15, 7, Right, 100, 3, 3, 3, 3, 44},
};

// Takes a plain function pointer, so both the is<...> functions and rules::isWall can be passed as
// the test for a cell.
int countCells(const Board& b, bool (*pick)(Cell)) {
    int n = 0;
    for (Cell c : b)
        if (pick(c)) ++n;
    return n;
}

template <Cell value>
bool is(Cell c) {
    return c == value;
}

TEST(LevelTable, HoldsEveryLevelsRecordOneAfterAnother) {
    static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(LevelTable)>> == LevelCount);
    static_assert(sizeof(LevelTable) == LevelCount * sizeof(LevelRecord));
    ASSERT_EQ(std::size(Expected), LevelTable.size()) << "the table below needs a row for each level";
    EXPECT_EQ(LevelTable[LevelCount - 1].levelNumber, FinalLevelNumber);
}

TEST(LevelTable, HeadersAndCountsMatchTheDesign) {
    // The rows are looked up by their index column, not by their position in Expected.
    for (const ExpectedLevel& e : Expected) {
        SCOPED_TRACE(::testing::Message() << "index " << e.index);
        const LevelRecord& level = LevelTable[static_cast<std::size_t>(e.index)];
        EXPECT_EQ(level.levelNumber, e.number);
        // Keeps index and number in step: index 0 is level 1, and index 29 is level 30.
        EXPECT_EQ(level.levelNumber, e.index + 1);
        EXPECT_EQ(level.playerX, e.playerX);
        EXPECT_EQ(level.playerY, e.playerY);
        EXPECT_EQ(level.facing, e.facing);
        EXPECT_EQ(level.timeLimit, e.timeLimit);
        EXPECT_EQ(countCells(level.cells, is<RedBall>), e.red);
        EXPECT_EQ(countCells(level.cells, is<BlueBall>), e.blue);
        EXPECT_EQ(countCells(level.cells, is<GreenBall>), e.green);
        EXPECT_EQ(countCells(level.cells, is<PurpleBall>), e.purple);
        // Counts every wall value together, so swapping one kind of wall for another goes
        // unnoticed here. The single cells checked in the next test do compare exact values.
        EXPECT_EQ(countCells(level.cells, rules::isWall), e.walls);
    }
}

// Counts cannot see a row shifted by a column; a few cells read off the maps can.
TEST(LevelTable, CellsSitWhereTheMapsPutThem) {
    struct Spot {
        int index;
        int x;
        int y;
        Cell cell;
    };
    constexpr Spot spots[] = {
        {0, 3, 4, 0},                             // level 1: top-left corner of the enclosing walls
        {0, 17, 10, 3},                           // level 1: bottom-right corner
        {0, 5, 7, BlueBall},                      // level 1: "...1.BRPG...GBRP.1.."
        {0, 15, 7, PurpleBall}, {10, 5, 2, 0},    // level 11 starts at row 2
        {10, 6, 3, BlueBall},   {10, 11, 13, 3},  // and ends at row 13
        {19, 18, 6, 2},                           // level 20 reaches column 18
        {28, 14, 5, GreenBall},                   // level 29: "...1.B.B.B.B.BGB.1.."
        {29, 18, 4, 2},         {29, 5, 9, PurpleBall},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(::testing::Message() << "index " << s.index << " cell " << s.x << "," << s.y);
        EXPECT_EQ(at(LevelTable[static_cast<std::size_t>(s.index)].cells, s.x, s.y), s.cell);
    }
}

TEST(LevelTable, EveryBoardKeepsThePropertiesPlayReliesOn) {
    for (int i = 0; i < LevelCount; ++i) {
        SCOPED_TRACE(::testing::Message() << "index " << i);
        const LevelRecord& level = LevelTable[static_cast<std::size_t>(i)];
        // During a push the ball shares the robot's cell until the step ends, so a ball in the
        // start cell would look like a push under way.
        EXPECT_EQ(at(level.cells, level.playerX, level.playerY), EmptyCell) << "start cell";

        for (int y = 0; y < BoardRows; ++y) {
            for (int x = 0; x < BoardColumns; ++x) {
                const Cell c = at(level.cells, x, y);
                // Marked and shrunk balls must not occur in a stored level, nor any value past
                // them, because the vanishing passes would remove such cells.
                EXPECT_TRUE(rules::isEmpty(c) || rules::isWall(c) || rules::isBall(c))
                    << "cell " << x << "," << y << " holds " << int(c);
                // The maps keep to rows 2 to 13.
                if (y == 0 || y == 1 || y == 14) {
                    EXPECT_EQ(c, EmptyCell) << "row " << y << " column " << x;
                }
                // Only balls are compared with their neighbours. Walls of one value may touch, and
                // so may empty cells.
                if (!rules::isBall(c)) continue;
                // Looking right and down is enough, because each touching pair is met once from
                // its left or upper cell. Two touching balls of one colour would be marked by a
                // scan before the player had moved. The bounds checks keep the look-ahead on the
                // board.
                if (x + 1 < BoardColumns) {
                    EXPECT_NE(at(level.cells, x + 1, y), c) << "balls touch at " << x << "," << y;
                }
                if (y + 1 < BoardRows) {
                    EXPECT_NE(at(level.cells, x, y + 1), c) << "balls touch at " << x << "," << y;
                }
            }
        }
    }
}

TEST(LevelTable, ChangingACopyLeavesTheTableAlone) {
    // Code that tries to change the table directly does not compile, so play has to work on a copy
    // of a record.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(LevelTable)>>);
    const LevelRecord before = LevelTable[0];
    LevelRecord copy = LevelTable[0];
    // Level 1 starts at (10, 8) facing right, and column 10 of row 7 is empty, so the move up
    // succeeds. It changes both position and facing in the copy, which gives the comparisons below
    // something to detect.
    ASSERT_TRUE(rules::attemptMove(copy, Up));
    copy.cells.fill(RedBall);
    copy.timeLimit = 1;

    const LevelRecord& after = LevelTable[0];
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.playerX, before.playerX);
    EXPECT_EQ(after.playerY, before.playerY);
    EXPECT_EQ(after.facing, before.facing);
    EXPECT_EQ(after.timeLimit, before.timeLimit);
}

}  // namespace
}  // namespace kulibrix
