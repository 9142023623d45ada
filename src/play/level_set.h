#pragma once
// The levels the game plays: the thirty built-in ones, or a levels file's in their
// place. Play, the completion, the progress byte and the menu's resume read the count
// and the records here, so both sets go the same way: after the last level the first
// comes again.

#include <span>
#include <vector>

#include "play/level_record.h"

namespace kulibrix {

// The records in play order; record i has levelNumber i + 1.
std::span<const LevelRecord> playedLevels();
int playedLevelCount();

// Plays these records in place of the built-in ones from now on; their levelNumber
// must be 1 to their count, in order. An empty list brings the built-in ones back.
void playFileLevels(std::vector<LevelRecord> levels);

}  // namespace kulibrix
