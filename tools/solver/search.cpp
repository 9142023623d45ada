/*
 * Turns a level into its ground and start key, runs either the marking by marking search or one
 * search of the whole level, and copies the outcome into a SearchResult.
 */
#include "search.h"

#include "colour_check.h"
#include "ground.h"
#include "marking_by_marking.h"
#include "search_core.h"

namespace kulibrix::solver {

SearchResult solveLevel(const LevelRecord& start, const Timing& timing, const SearchLimits& limits) {
    SearchResult result;
    const Ground ground = groundOf(start);
    // Every built-in board starts at rest: no two balls of one colour touch.
    Key startKey;
    // Without a key nothing is searched: found stays false and states 0.
    if (!keyOf(start, startKey)) return result;
    ColourCheck check(ground, timing, limits.check);

    if (limits.markingByMarking) {
        // This way leaves lowestOpenMs at NoBound and peakBytes at 0, so neither tells anything
        // about the run.
        MarkingByMarking search(ground, timing, limits, check);
        int timeMs = 0;
        const Outcome outcome = search.solve(startKey, result.moves, timeMs);
        result.states = search.statesUsed();
        result.stateLimitReached = outcome == Outcome::OutOfStates;
        result.found = outcome == Outcome::Cleared;
        result.timeMs = timeMs;
        return result;
    }

    Nodes nodes;
    std::uint32_t goal = NoNode;
    SearchEnd end;
    const Outcome outcome = runSearch(ground, startKey, timing, limits, nodes, goal, &check, nullptr, &end);
    result.states = nodes.size();
    result.lowestOpenMs = end.lowestOpenF;
    result.peakBytes = end.peakBytes;
    result.stateLimitReached = outcome == Outcome::OutOfStates;
    // runSearch sets goal only when it clears the board; otherwise it is still NoNode and must not
    // index nodes.
    if (outcome == Outcome::Cleared) {
        result.found = true;
        result.timeMs = nodes[goal].g;
        result.moves = movesTo(ground, nodes, goal);
    }
    return result;
}

}  // namespace kulibrix::solver
