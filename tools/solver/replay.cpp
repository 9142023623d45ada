#include "replay.h"

#include "play/board_rules.h"

namespace kulibrix::solver {

std::optional<Direction> directionFromLetter(char letter) {
    switch (letter) {
        case 'U':
            return Up;
        case 'L':
            return Left;
        case 'R':
            return Right;
        case 'D':
            return Down;
    }
    return std::nullopt;
}

char letterOf(Direction d) {
    // Indexed by the direction's value, so this order must match the enum's.
    constexpr char letters[] = {'U', 'L', 'R', 'D'};
    return letters[d];
}

ReplayResult replayMoves(const LevelRecord& start, std::string_view moves, const Timing& timing) {
    LevelRecord level = start;
    ReplayResult result;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::optional<Direction> d = directionFromLetter(moves[i]);
        if (!d || !rules::attemptMove(level, *d)) {
            result.refusedAt = static_cast<int>(i);
            break;
        }
        ++result.moves;
        // Walking and pushing cost the same step. Five moves with one marking take 5 * stepMs +
        // markingMs, however many balls vanish.
        result.timeMs += timing.stepMs();
        rules::completeStep(level);
        if (rules::markTouchingBalls(level.cells) > 0) {
            ++result.markings;
            result.timeMs += timing.markingMs();
            rules::clearVanishing(level.cells);
        }
    }
    result.ballsLeft = rules::countBalls(level.cells);
    return result;
}

}  // namespace kulibrix::solver
