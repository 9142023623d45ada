#pragma once
// The best-first search over pushes that every way of searching a level uses.
//
// Walking never changes the board, so a solution is a series of pushes, each after
// the shortest walk to the cell behind its ball. A state is the board at rest and
// the robot's exact cell, which after a push is the cell the ball left. Every push
// is played with the game's own rules: attemptMove, completeStep,
// markTouchingBalls, clearVanishing.

#include <string>
#include <vector>

#include "ground.h"
#include "search.h"
#include "state.h"

namespace kulibrix::solver {

// OutOfStates: a limit of states, time or memory stopped the search.
enum class Outcome { Cleared, Exhausted, OutOfStates };

// What a search leaves behind besides its nodes.
struct SearchEnd {
    int lowestOpenF = SearchResult::NoBound;  // the least f still open when it stopped
    std::size_t peakBytes = 0;
};

class ColourCheck;

// Searching only as far as the next marking: the states right after one, the
// fastest first, up to wanted of them (indices into the search's nodes).
struct NextMarkings {
    std::size_t wanted;
    std::vector<std::uint32_t> found;
};

// nodes receives every state seen; on Cleared, goal is the cleared board. With
// next, the search ends at markings instead. check and end may be null.
Outcome runSearch(const Ground& ground, const Key& start, const Timing& timing, const SearchLimits& limits,
                  Nodes& nodes, std::uint32_t& goal, ColourCheck* check, NextMarkings* next = nullptr,
                  SearchEnd* end = nullptr);

// The moves from the search's start to node n.
std::string movesTo(const Ground& ground, const Nodes& nodes, std::uint32_t n);

}  // namespace kulibrix::solver
