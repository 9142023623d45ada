#include "level_verdict.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "fastest_search.h"
#include "play/board_rules.h"
#include "play/play_timings.h"
#include "search.h"
#include "state.h"

namespace kulibrix::solver {

namespace {

int ballCount(const Board& cells) {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](Cell c) { return rules::isBall(c); }));
}

// Within the time when the board is clear before the timer reaches the limit.
bool inTime(long ms, const LevelRecord& level) { return ms < static_cast<long>(level.timeLimit) * 1000; }

std::string seconds(long ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

// The searches count each step and marking with a slow frame's slack, as a replay at
// 60 frames a second takes them. A faster frame rate saves at most that slack, at most
// 17 ms of every 218: a bound on what the game can take at any frame rate.
long boundAtAnyFrameRate(long ms, const Timing& timing) {
    return ms * static_cast<long>(RemoveAfter) / timing.markingMs();
}

// The verdict a found sequence, or a bound, gives against the level's time.
LevelVerdict judgedByTime(const LevelRecord& level, LevelVerdict v, const Timing& timing) {
    if (!v.moves.empty() && inTime(v.fastestMs, level)) {
        v.verdict = Verdict::InTime;
    } else if (!inTime(boundAtAnyFrameRate(v.lowerBoundMs, timing), level)) {
        v.verdict = Verdict::TooSlow;
    } else {
        v.verdict = Verdict::Undecided;
    }
    return v;
}

}  // namespace

LevelVerdict judgeLevel(const LevelRecord& level, const VerdictBudget& budget) {
    LevelVerdict v;
    // The solver's searches take boards at rest holding at most MaxBalls balls.
    Board settled = level.cells;
    if (rules::markTouchingBalls(settled) != 0) {
        v.why = "balls of one colour touch at the start";
        return v;
    }
    if (ballCount(level.cells) > MaxBalls) {
        v.why = "more than " + std::to_string(MaxBalls) + " balls";
        return v;
    }

    const Timing timing;
    const auto started = std::chrono::steady_clock::now();
    // Where a size holds 32 bits, more than it can count is all it can count.
    const std::size_t mib = std::min(budget.memoryMiB, std::numeric_limits<std::size_t>::max() >> 20);
    const std::atomic<std::size_t> bytesAllowed{mib << 20};

    // First the exact search of every sequence, for half the time: on a small board it
    // runs to its end, which either finds the fastest or proves there is none.
    SearchLimits exact;
    exact.maxStates = static_cast<std::size_t>(-1);
    exact.deadline = started + budget.time / 2;
    exact.bytesAllowed = &bytesAllowed;
    exact.threads = budget.threads;
    const SearchResult whole = solveLevel(level, timing, exact);
    if (whole.found) {
        v.moves = whole.moves;
        v.fastestMs = whole.timeMs;
        v.proven = true;
        v.lowerBoundMs = whole.timeMs;
        return judgedByTime(level, v, timing);
    }
    if (!whole.stateLimitReached) {
        v.verdict = Verdict::Unsolvable;
        return v;
    }

    // Cut short: the ordinary ways of searching, then the fastest of what they find.
    FastestBudget rest;
    rest.deadline = started + budget.time;
    rest.bytesAllowed = &bytesAllowed;
    rest.threads = budget.threads;
    const FastestResult found = searchFastest(level, timing, rest);
    v.lowerBoundMs = whole.lowestOpenMs == SearchResult::NoBound ? 0 : whole.lowestOpenMs;
    if (found.moves.empty()) {
        // Nothing found, and nothing proven but the bound: too slow only where even that
        // is past the time.
        return judgedByTime(level, v, timing);
    }
    v.moves = found.moves;
    v.fastestMs = found.timeMs;
    v.proven = found.proven;
    v.lowerBoundMs = std::max(v.lowerBoundMs, found.lowerBoundMs);
    return judgedByTime(level, v, timing);
}

std::string verdictLine(const LevelRecord& level, const std::string& title, const LevelVerdict& v) {
    std::string line = "level " + std::to_string(level.levelNumber);
    if (!title.empty()) line += " \"" + title + "\"";
    const std::string limit = std::to_string(level.timeLimit) + " s";
    switch (v.verdict) {
        case Verdict::InTime:
            return line + ": solvable, fastest known " + seconds(v.fastestMs) +
                   (v.proven ? " (proven fastest)" : " (lower bound " + seconds(v.lowerBoundMs) + ")");
        case Verdict::TooSlow:
            return line + ": cannot be cleared in its time (" +
                   (v.proven ? "fastest " + seconds(v.fastestMs)
                             : "at least " + seconds(boundAtAnyFrameRate(v.lowerBoundMs, Timing{}))) +
                   " > " + limit + ")";
        case Verdict::Unsolvable:
            return line + ": cannot be cleared";
        case Verdict::Undecided:
            break;
    }
    line += ": not decided within the limits";
    if (!v.why.empty()) return line + " (" + v.why + ")";
    if (!v.moves.empty()) {
        return line + " (fastest known " + seconds(v.fastestMs) + " > " + limit + ", lower bound " +
               seconds(v.lowerBoundMs) + ")";
    }
    return line;
}

}  // namespace kulibrix::solver
