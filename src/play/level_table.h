#pragma once
// The built-in levels, read-only.

#include <array>

#include "play/level_record.h"

namespace kulibrix {

// Record i is the level with levelNumber i + 1. Callers index it with 0 to LevelCount - 1 only.
extern const std::array<LevelRecord, LevelCount> LevelTable;

// The level maps' legend: '.' empty, '0'-'4' walls, 'R', 'B', 'G', 'P' the red, blue,
// green and purple balls. The cell a character stands for, or -1 for any other.
constexpr int cellOfMapChar(char c) {
    switch (c) {
        case '.':
            return EmptyCell;
        case 'R':
            return RedBall;
        case 'B':
            return BlueBall;
        case 'G':
            return GreenBall;
        case 'P':
            return PurpleBall;
        default:
            return c >= '0' && c <= '4' ? c - '0' : -1;
    }
}

}  // namespace kulibrix
