#pragma once
// The solutions files: '#' comment lines, then one line per level,
// "<index> <moves>", or in a file of fastest sequences
// "<index> <moves> <time ms> <proven|known> <lower bound ms>".

#include <map>
#include <optional>
#include <string>

#include "timing.h"

namespace kulibrix::solver {

struct SolutionLine {
    std::string moves;  // U, L, R, D
    // Only for a fastest sequence (timeMs -1 otherwise): its time, whether the search
    // proved no sequence faster, and the least time any sequence can take.
    long timeMs = -1;
    bool proven = false;
    long lowerBoundMs = -1;
};

using Solutions = std::map<int, SolutionLine>;  // by level index

std::optional<Solutions> readSolutions(const std::string& path, std::string& error);
bool writeSolutions(const std::string& path, const Solutions& solutions, const Timing& timing);
// budget: comment lines on how the search was limited and how long it took.
bool writeFastest(const std::string& path, const Solutions& fastest, const Timing& timing,
                  const std::string& budget);

}  // namespace kulibrix::solver
