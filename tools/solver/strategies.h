#pragma once
// The ways of searching a level for a sequence with time to spare, cheapest first:
// a level takes the first that clears it.

#include <vector>

#include "search.h"

namespace kulibrix::solver {

struct Strategy {
    const char* name;
    SearchLimits limits;
};

std::vector<Strategy> strategies();

}  // namespace kulibrix::solver
