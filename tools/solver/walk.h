#pragma once
// Walking: the shortest walks of the robot over empty cells.

#include <array>
#include <cstdint>
#include <string>

#include "play/level_record.h"

namespace kulibrix::solver {

struct Walk {
    std::array<std::int16_t, BoardCellCount> distance;  // steps, -1 where the robot cannot go
    std::array<std::int16_t, BoardCellCount> from;      // the previous cell on a shortest walk
};

void walkFrom(const Board& cells, int startCell, Walk& walk);

// The letters (U, L, R, D) of a shortest walk from the walk's start to target.
std::string lettersTo(const Walk& walk, int target);

}  // namespace kulibrix::solver
