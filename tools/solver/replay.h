#pragma once
// Plays a move sequence with the game's own board rules and measures it.

#include <optional>
#include <string_view>

#include "play/level_record.h"
#include "timing.h"

namespace kulibrix::solver {

std::optional<Direction> directionFromLetter(char letter);  // U, L, R, D
char letterOf(Direction d);

struct ReplayResult {
    int refusedAt = -1;  // index of the first move the rules refused, or -1
    int moves = 0;
    int markings = 0;
    long timeMs = 0;
    int ballsLeft = 0;

    bool cleared() const { return refusedAt < 0 && ballsLeft == 0; }
};

// Each accepted move: the step ends (completeStep), the scan runs, and any marked
// balls are cleared before the next move, as the game does once the stamps clear.
ReplayResult replayMoves(const LevelRecord& start, std::string_view moves, const Timing& timing);

}  // namespace kulibrix::solver
