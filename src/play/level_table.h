#pragma once
// The thirty built-in levels, read-only.

#include <array>

#include "play/level_record.h"

namespace kulibrix {

// Record i is the level with levelNumber i + 1. Callers index it with 0 to 29 only.
extern const std::array<LevelRecord, LevelCount> LevelTable;

}  // namespace kulibrix
