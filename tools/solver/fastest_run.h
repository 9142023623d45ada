#pragma once
// The fastest sequences of a range of levels, several levels at once, each on one
// thread, under a budget of time per level and of memory for all of them.

#include <string>

#include "timing.h"

namespace kulibrix::solver {

struct FastestRun {
    Timing timing;
    int first = 0;
    int last = 0;
    int jobs = 8;                  // levels searched at once
    int openJobs = 8;              // at once in the second pass: fewer leave each more memory
    int secondsPerLevel = 600;
    long memoryMiB = 16 * 1024;    // for all the levels searched at once
    double sparePercent = 10;      // the first sequence must leave this much of the limit
    std::string output;            // empty: write nothing
};

// 0 when every level has a sequence that clears it, 1 when one has none, 2 when the
// output cannot be written.
int runFastest(const FastestRun& run);

}  // namespace kulibrix::solver
