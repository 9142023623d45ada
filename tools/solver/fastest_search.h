#pragma once
// The fastest sequence of a level. A first sequence comes from the ordinary ways of
// searching; searches that trust their estimate more make it faster; then an exact
// search (weight 1) for anything faster still either runs to its end, which proves
// the best sequence found the fastest there is, or stops at its budget and leaves
// the least time still open as a lower bound.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "play/level_record.h"
#include "timing.h"

namespace kulibrix::solver {

struct FastestBudget {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<std::size_t>* bytesAllowed = nullptr;  // null: no cap
    int timeLimitMs = 0;                                     // only sequences within this count (0: any)
    int threads = 1;                                         // for the searches that start from a known sequence
    // States for each of the searches that trust their estimate more than 1.
    std::size_t fasterStates = 2'000'000;
    // Told now and then, while the exact search runs, its states, the bound so far
    // and the best time known.
    std::function<void(std::size_t states, long boundMs, long bestMs)> progress;
    double progressSeconds = 10;
};

struct FastestResult {
    std::string moves;  // empty when nothing was found
    long timeMs = 0;
    bool proven = false;
    long lowerBoundMs = 0;
    std::size_t states = 0;
    std::size_t peakBytes = 0;
};

// known, when it holds moves, is a sequence found before: the search starts from it.
FastestResult searchFastest(const LevelRecord& level, const Timing& timing, const FastestBudget& budget,
                            const FastestResult& known = {});

}  // namespace kulibrix::solver
