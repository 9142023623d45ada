#include "fastest_search.h"

#include <algorithm>

#include "search.h"
#include "strategies.h"

namespace kulibrix::solver {

FastestResult searchFastest(const LevelRecord& level, const Timing& timing, const FastestBudget& budget,
                            const FastestResult& known) {
    FastestResult best = known;
    best.states = 0;
    best.peakBytes = 0;
    const auto run = [&](SearchLimits limits, int endBy) {
        // Past the deadline a search would stop at once, after the fixed cost of setting
        // up its board: it is not started.
        if (std::chrono::steady_clock::now() >= budget.deadline) {
            SearchResult stopped;
            stopped.stateLimitReached = true;
            stopped.lowestOpenMs = 0;
            return stopped;
        }
        limits.deadline = budget.deadline;
        limits.bytesAllowed = budget.bytesAllowed;
        limits.timeBudgetMs = endBy;
        limits.threads = budget.threads;
        const SearchResult found = solveLevel(level, timing, limits);
        best.states += found.states;
        best.peakBytes = std::max(best.peakBytes, found.peakBytes);
        return found;
    };

    if (best.moves.empty()) {
        for (const Strategy& s : strategies()) {
            const SearchResult found = run(s.limits, budget.timeLimitMs);
            if (!found.found) continue;
            best.moves = found.moves;
            best.timeMs = found.timeMs;
            // An exact search of the whole level that ended on a cleared board found the fastest.
            if (s.limits.weight == 1.0 && !s.limits.markingByMarking &&
                s.limits.colourChanges == SearchLimits::AnyChanges) {
                best.proven = true;
                best.lowerBoundMs = best.timeMs;
                return best;
            }
            break;
        }
        if (best.moves.empty()) return best;
    }

    // Anything found from here on is faster than the best so far, so every state
    // that cannot end before it is dropped.
    for (const double weight : {2.0, 1.5, 1.25}) {
        SearchLimits faster;
        faster.weight = weight;
        faster.maxStates = budget.fasterStates;
        const SearchResult found = run(faster, static_cast<int>(best.timeMs) - 1);
        if (found.found) {
            best.moves = found.moves;
            best.timeMs = found.timeMs;
        }
    }

    SearchLimits exact;
    exact.maxStates = static_cast<std::size_t>(-1);
    if (budget.progress) {
        exact.progressSeconds = budget.progressSeconds;
        exact.progress = [&](std::size_t states, int boundMs) {
            budget.progress(best.states + states, std::min<long>(boundMs, best.timeMs), best.timeMs);
        };
    }
    const SearchResult found = run(exact, static_cast<int>(best.timeMs) - 1);
    if (found.found) {
        best.moves = found.moves;
        best.timeMs = found.timeMs;
    }
    // What was dropped for ending too late cannot beat the best, so the bound is the
    // best itself or the least time left open, whichever is less.
    best.proven = !found.stateLimitReached;
    best.lowerBoundMs = best.proven ? best.timeMs : std::min<long>(best.timeMs, found.lowestOpenMs);
    return best;
}

}  // namespace kulibrix::solver
