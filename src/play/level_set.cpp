#include "play/level_set.h"

#include "play/level_table.h"

namespace kulibrix {

namespace {

// Empty while the built-in levels are played.
std::vector<LevelRecord> fileLevels;

}  // namespace

std::span<const LevelRecord> playedLevels() {
    if (fileLevels.empty()) return LevelTable;
    return fileLevels;
}

int playedLevelCount() { return static_cast<int>(playedLevels().size()); }

void playFileLevels(std::vector<LevelRecord> levels) { fileLevels = std::move(levels); }

}  // namespace kulibrix
