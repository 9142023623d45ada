#pragma once
// Marking by marking, depth first: from each board the cheapest few next markings
// are tried in the order of their cost plus the estimate after them; a board
// already reached as fast is not searched again.

#include <string>
#include <unordered_map>

#include "colour_check.h"
#include "ground.h"
#include "search.h"
#include "search_core.h"
#include "state.h"

namespace kulibrix::solver {

class MarkingByMarking {
public:
    MarkingByMarking(const Ground& ground, const Timing& timing, const SearchLimits& limits, ColourCheck& check)
        : ground_(ground), timing_(timing), limits_(limits), check_(check) {}

    Outcome solve(const Key& start, std::string& moves, int& timeMs);
    std::size_t statesUsed() const { return statesUsed_; }

private:
    bool from(const Key& key, int g, std::string& moves);
    bool outOfBudget() const;

    const Ground& ground_;
    const Timing& timing_;
    const SearchLimits& limits_;
    ColourCheck& check_;
    std::unordered_map<Key, int, KeyHash> fastest_;
    std::size_t statesUsed_ = 0;
    int timeMs_ = 0;
};

}  // namespace kulibrix::solver
