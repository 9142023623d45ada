#pragma once
// Small boards for the rule tests: a few placed cells, or rows written as text.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "play/level_record.h"
#include "play/level_table.h"

namespace kulibrix::testing {

struct Placed {
    int x;
    int y;
    Cell cell;
};

inline Board emptyBoard() {
    Board b;
    b.fill(EmptyCell);
    return b;
}

// An otherwise empty board with the robot at (x, y), facing up.
inline LevelRecord robotAt(int x, int y, std::initializer_list<Placed> cells = {}) {
    LevelRecord level{};
    level.playerX = static_cast<std::uint8_t>(x);
    level.playerY = static_cast<std::uint8_t>(y);
    level.facing = Up;
    level.levelNumber = 1;
    level.timeLimit = 60;
    level.cells = emptyBoard();
    for (const Placed& p : cells) at(level.cells, p.x, p.y) = p.cell;
    return level;
}

// Legend as in the level maps, plus '#' marked (9) and '~' shrunk (10).
inline Cell cellFromChar(char c) {
    if (c == '#') return MarkedBall;
    if (c == '~') return ShrunkBall;
    const int cell = cellOfMapChar(c);
    if (cell >= 0) return static_cast<Cell>(cell);
    throw std::invalid_argument(std::string("unknown board character ") + c);
}

struct TextRow {
    int row;
    std::string_view text;  // columns from 0; a shorter row is empty to its end
};

inline Board boardFromRows(const std::vector<TextRow>& rows) {
    Board b = emptyBoard();
    for (const TextRow& r : rows)
        for (std::size_t x = 0; x < r.text.size(); ++x)
            at(b, static_cast<int>(x), r.row) = cellFromChar(r.text[x]);
    return b;
}

}  // namespace kulibrix::testing
