#pragma once
// The shapes of a level: directions, cells, the board and the 305-byte level record.
// No SDL here: the rules, the solver and the tests share these types.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kulibrix {

// The order is also the order of the robot's frames in PlayerSheet.
enum Direction : std::uint8_t { Up = 0, Left = 1, Right = 2, Down = 3 };

using Cell = std::uint8_t;

constexpr Cell EmptyCell = 0xFF;
constexpr Cell RedBall = 5;
constexpr Cell BlueBall = 6;
constexpr Cell GreenBall = 7;
constexpr Cell PurpleBall = 8;
constexpr Cell MarkedBall = 9;   // first vanishing frame: the grey ball
constexpr Cell ShrunkBall = 10;  // second vanishing frame: the small pale ball

constexpr int BoardColumns = 20;
constexpr int BoardRows = 15;
constexpr int BoardCellCount = BoardColumns * BoardRows;

// Row by row from the top; cell (x, y) is byte 20 * y + x. The board does not wrap.
using Board = std::array<Cell, BoardCellCount>;

constexpr int cellIndex(int x, int y) { return BoardColumns * y + x; }

constexpr bool onBoard(int x, int y) { return x >= 0 && x < BoardColumns && y >= 0 && y < BoardRows; }

// The cell at (x, y), which must be on the board.
constexpr Cell& at(Board& cells, int x, int y) { return cells[static_cast<std::size_t>(cellIndex(x, y))]; }
constexpr Cell at(const Board& cells, int x, int y) { return cells[static_cast<std::size_t>(cellIndex(x, y))]; }

struct LevelRecord {
    std::uint8_t playerX;
    std::uint8_t playerY;
    Direction facing;
    std::uint8_t levelNumber;  // 1 to LevelCount
    std::uint8_t timeLimit;    // seconds
    Board cells;
};
static_assert(sizeof(LevelRecord) == 305, "a level record is 305 bytes without gaps");

constexpr int LevelCount = 30;
constexpr int FinalLevelNumber = LevelCount;

}  // namespace kulibrix
