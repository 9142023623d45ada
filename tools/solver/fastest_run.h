#pragma once
// The fastest sequences of a range of levels, one level after another, each
// searched by every thread at once, under a budget of time and memory.

#include <cstdint>
#include <string>

#include "timing.h"

namespace kulibrix::solver {

struct FastestRun {
    Timing timing;
    int first = 0;
    int last = 0;
    int threads = 15;  // searching one level together
    int secondsPerLevel = 600;
    int totalSeconds = 0;                  // for the whole run, shared by the levels left (0: no limit)
    long memoryMiB = 20 * 1024;            // for the level being searched
    double sparePercent = 10;              // the first sequence must leave this much of the limit
    double progressSeconds = 30;           // how often a level's search reports
    std::size_t fasterStates = 2'000'000;  // for each search that trusts its estimate more
    std::string output;                    // empty: write nothing
    // Read output first: its proven levels are kept, its known ones are searched
    // again starting from their sequence, and every other line is kept as well.
    bool resume = false;
};

// mib MiB in bytes, at most addressable: the product is taken in 64 bits, since a
// 32-bit size_t wraps (16 GiB is 2^34 bytes).
std::uint64_t memoryBudgetBytes(long mib, std::uint64_t addressable);

// 0 when every level has a sequence that clears it, 1 when one has none, 2 when the
// output cannot be read back or written.
int runFastest(const FastestRun& run);

}  // namespace kulibrix::solver
