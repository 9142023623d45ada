#pragma once
// Searching a level for a move sequence that clears it in little time.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "play/level_record.h"
#include "timing.h"

namespace kulibrix::solver {

// Each time a marking changes the board, every colour of at most largestColour
// balls is searched alone on the board, with at most statesPerCheck states: a
// colour that cannot be cleared even so ends that line of the search.
struct ColourCheckLimits {
    int largestColour = 24;
    std::size_t statesPerCheck = 20'000;
};

struct SearchLimits {
    // 1 finds the fastest sequence; above 1 the search trusts its estimate of the
    // time still needed that much more, and finds a sequence at most that factor
    // slower than the fastest, usually much sooner.
    double weight = 1.0;
    // Take the states with the fewest balls left first.
    bool fewestBallsFirst = false;
    // How often the colour pushed may change between two markings; AnyChanges for
    // no limit. Few changes mean far fewer states and leave the other colours where
    // the level put them, but miss sequences that shuffle several colours at once.
    static constexpr int AnyChanges = 255;
    int colourChanges = AnyChanges;
    std::size_t maxStates = 4'000'000;
    ColourCheckLimits check;
    // States that cannot end within this many ms are dropped (0: no limit).
    int timeBudgetMs = 0;
    // The search also stops at this moment, or once its tables take more bytes than
    // bytesAllowed says (read as it runs: a search left alone may grow).
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<std::size_t>* bytesAllowed = nullptr;
    // Threads that take states off the open list together, a batch at a time (the
    // whole-level searches only; marking by marking always takes one).
    int threads = 1;
    // Called about every progressSeconds with the states so far and the least time
    // any sequence not yet found can take (only meaningful at weight 1).
    std::function<void(std::size_t states, int boundMs)> progress;
    double progressSeconds = 10;
    // Marking by marking: from each board search only for the cheapest next
    // markings (up to markingsToTry of them, statesPerMarking states each) and try
    // them depth first. Finds long sequences on crowded boards where a search of
    // the whole level drowns, though not always the fastest ones.
    bool markingByMarking = false;
    std::size_t markingsToTry = 40;
    std::size_t statesPerMarking = 500'000;
};

struct SearchResult {
    bool found = false;
    bool stateLimitReached = false;
    std::string moves;  // U, L, R, D
    long timeMs = 0;
    std::size_t states = 0;
    // With weight 1, the least time any sequence can take that was still open when
    // the search stopped (NoBound when nothing was left open).
    static constexpr int NoBound = 0x7FFFFFFF;
    int lowestOpenMs = NoBound;
    std::size_t peakBytes = 0;
};

SearchResult solveLevel(const LevelRecord& start, const Timing& timing, const SearchLimits& limits);

}  // namespace kulibrix::solver
