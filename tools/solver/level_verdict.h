#pragma once
// A judgement of one level of a player's own: can it be cleared at all, and in its
// time? Every "cannot" is proven: it comes from a search that ran to its end, or from
// a lower bound of one; a search cut short by its limits says "not decided".

#include <chrono>
#include <cstddef>
#include <string>

#include "play/level_record.h"

namespace kulibrix::solver {

struct VerdictBudget {
    std::chrono::milliseconds time{30'000};  // for the whole judgement of one level
    std::size_t memoryMiB = 2048;
    int threads = 1;
};

enum class Verdict {
    InTime,      // a sequence clears it within its time
    TooSlow,     // proven: no sequence clears it within its time
    Unsolvable,  // proven: no sequence clears it at all
    Undecided,   // the limits ran out first, or the solver cannot take the board
};

struct LevelVerdict {
    Verdict verdict = Verdict::Undecided;
    long fastestMs = 0;     // the fastest sequence found; 0 when none was
    bool proven = false;    // no sequence is faster than fastestMs
    long lowerBoundMs = 0;  // no sequence is faster than this
    std::string moves;      // the fastest sequence found
    std::string why;        // for Undecided: what stopped the judgement, when not the limits
};

LevelVerdict judgeLevel(const LevelRecord& level, const VerdictBudget& budget);

// The checker's line for a level: `level N "Title": ...`, the title left out when
// there is none.
std::string verdictLine(const LevelRecord& level, const std::string& title, const LevelVerdict& verdict);

}  // namespace kulibrix::solver
