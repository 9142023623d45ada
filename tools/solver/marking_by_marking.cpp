#include "marking_by_marking.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "estimates.h"

namespace kulibrix::solver {

Outcome MarkingByMarking::solve(const Key& start, std::string& moves, int& timeMs) {
    const bool found = from(start, 0, moves);
    timeMs = timeMs_;
    if (found) return Outcome::Cleared;
    return outOfBudget() ? Outcome::OutOfStates : Outcome::Exhausted;
}

// Each stage stops at the deadline by itself, but the stages after it must not start:
// a depth of markings tried one by one would otherwise run on long past it.
bool MarkingByMarking::outOfBudget() const {
    return statesUsed_ >= limits_.maxStates || std::chrono::steady_clock::now() >= limits_.deadline;
}

bool MarkingByMarking::from(const Key& key, int g, std::string& moves) {
    if (key.balls[0] == NoBall) {
        timeMs_ = g;
        return true;
    }
    if (outOfBudget()) return false;
    const auto [seen, first] = fastest_.try_emplace(key, g);
    if (!first && seen->second <= g) return false;
    seen->second = g;

    struct Candidate {
        Key key;
        int cost;
        int estimate;
        std::string moves;
    };
    std::vector<Candidate> candidates;
    {
        SearchLimits stage = limits_;
        stage.weight = 1.0;
        stage.fewestBallsFirst = false;
        stage.colourChanges = SearchLimits::AnyChanges;
        stage.maxStates = std::min(limits_.statesPerMarking, limits_.maxStates - statesUsed_);
        stage.timeBudgetMs = limits_.timeBudgetMs > 0 ? limits_.timeBudgetMs - g : 0;
        Nodes nodes;
        NextMarkings next{limits_.markingsToTry, {}};
        std::uint32_t unused = NoNode;
        runSearch(ground_, key, timing_, stage, nodes, unused, &check_, &next);
        statesUsed_ += nodes.size();
        for (const std::uint32_t n : next.found) {
            const std::optional<int> estimate = timeStillNeeded(ground_, nodes[n].key, timing_);
            if (estimate) candidates.push_back({nodes[n].key, nodes[n].g, *estimate, movesTo(ground_, nodes, n)});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.cost + a.estimate < b.cost + b.estimate; });
    for (const Candidate& c : candidates) {
        const std::size_t mark = moves.size();
        moves += c.moves;
        if (from(c.key, g + c.cost, moves)) return true;
        moves.resize(mark);
    }
    return false;
}

}  // namespace kulibrix::solver
