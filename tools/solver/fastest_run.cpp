#include "fastest_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

#include "fastest_search.h"
#include "play/level_table.h"
#include "replay.h"
#include "solutions_file.h"

namespace kulibrix::solver {
namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system's time does not shift a budget.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// One level's state through the run: result starts as the line read back, if there was one, and is
// replaced by what the search returns. A kept level whose line fails its replay loses the flag and
// is searched like the rest.
struct LevelWork {
    int index = 0;
    FastestResult result;
    double seconds = 0;
    bool kept = false;  // taken proven from the file being resumed
};

// The line a result makes when its replay clears the level in the time it states.
bool replays(const LevelRecord& level, const FastestResult& r, const Timing& timing, ReplayResult& replay) {
    // Filled in even when the answer is false, since the closing table prints its counts for
    // failed levels too.
    replay = replayMoves(level, r.moves, timing);
    // The time must match exactly, so a line recorded under another timing is refused although its
    // moves clear the level.
    return !r.moves.empty() && replay.cleared() && replay.timeMs == r.timeMs;
}

}  // namespace

std::uint64_t memoryBudgetBytes(long mib, std::uint64_t addressable) {
    const std::uint64_t m = mib < 0 ? 0 : static_cast<std::uint64_t>(mib);
    // Above 2^44 - 1 MiB the shift by 20 would lose high bits and give a small budget, so the test
    // comes before it.
    if (m > (std::numeric_limits<std::uint64_t>::max() >> 20)) return addressable;
    return std::min(m << 20, addressable);
}

int runFastest(const FastestRun& run) {
    const auto started = Clock::now();
    Solutions fastest;
    if (run.resume && !run.output.empty()) {
        std::string error;
        if (const std::optional<Solutions> before = readSolutions(run.output, error)) {
            fastest = *before;
        } else if (std::FILE* f = std::fopen(run.output.c_str(), "r")) {
            std::fclose(f);
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    std::vector<LevelWork> levels;
    int toSearch = 0;
    for (int index = run.first; index <= run.last; ++index) {
        LevelWork w{index, {}, 0, false};
        if (const auto line = fastest.find(index); line != fastest.end() && line->second.timeMs >= 0) {
            w.result.moves = line->second.moves;
            w.result.timeMs = line->second.timeMs;
            w.result.proven = line->second.proven;
            w.result.lowerBoundMs = line->second.lowerBoundMs;
            w.kept = w.result.proven;
        }
        toSearch += w.kept ? 0 : 1;
        levels.push_back(w);
    }

    std::atomic<std::size_t> allowed{
        static_cast<std::size_t>(memoryBudgetBytes(run.memoryMiB, std::numeric_limits<std::size_t>::max()))};
    bool allGood = true;
    int proven = 0;
    const auto describe = [&] {
        char text[640];
        const int kept = static_cast<int>(
            std::count_if(levels.begin(), levels.end(), [](const LevelWork& w) { return w.kept; }));
        std::snprintf(text, sizeof text,
                      "# Budget: one level at a time, searched by %d threads, at most %d s and %ld MiB\n"
                      "# of memory a level%s.\n"
                      "# This run took %.0f s and searched %d levels (%d kept proven from the file it\n"
                      "# resumed); the file marks %d of %d levels proven.\n",
                      run.threads, run.secondsPerLevel, run.memoryMiB,
                      run.totalSeconds > 0 ? ", the levels left sharing the run's time" : "",
                      secondsSince(started), static_cast<int>(levels.size()) - kept, kept,
                      static_cast<int>(std::count_if(fastest.begin(), fastest.end(),
                                                     [](const auto& l) { return l.second.proven; })),
                      static_cast<int>(fastest.size()));
        return std::string(text);
    };
    // Written after every level, through a temporary file, so that a run stopped at
    // any moment leaves a file it can resume from.
    const auto save = [&] {
        if (run.output.empty()) return true;
        if (writeFastest(run.output, fastest, run.timing, describe())) return true;
        std::fprintf(stderr, "cannot write %s\n", run.output.c_str());
        return false;
    };

    // Levels with no sequence yet come first: they are usually quick, and the levels
    // left open by an earlier run then share what time is left.
    std::vector<LevelWork*> order;
    for (LevelWork& w : levels)
        if (w.result.moves.empty()) order.push_back(&w);
    for (LevelWork& w : levels)
        if (!w.result.moves.empty()) order.push_back(&w);
    int searched = 0;
    for (LevelWork* next : order) {
        LevelWork& w = *next;
        const LevelRecord& level = LevelTable[static_cast<std::size_t>(w.index)];
        ReplayResult replay;
        if (w.kept) {
            if (replays(level, w.result, run.timing, replay)) {
                std::fprintf(stderr, "level %d (index %d): kept proven %ld ms\n", level.levelNumber, w.index,
                             w.result.timeMs);
                continue;
            }
            std::fprintf(stderr, "level %d (index %d): its line does not replay, searched again\n",
                         level.levelNumber, w.index);
            w.result = {};
            w.kept = false;
        }
        double seconds = run.secondsPerLevel;
        if (run.totalSeconds > 0)
            seconds =
                std::min(seconds, (run.totalSeconds - secondsSince(started)) / std::max(1, toSearch - searched));
        seconds = std::max(seconds, 1.0);
        ++searched;

        FastestBudget budget;
        const auto began = Clock::now();
        budget.deadline = began + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        budget.bytesAllowed = &allowed;
        budget.timeLimitMs = static_cast<int>(level.timeLimit * (1000.0 - 10.0 * run.sparePercent));
        budget.threads = run.threads;
        budget.fasterStates = run.fasterStates;
        budget.progressSeconds = run.progressSeconds;
        budget.progress = [&](std::size_t states, long boundMs, long bestMs) {
            std::fprintf(stderr, "level %d: %zu states, bound %ld ms, best %ld ms, %.0f s\n", level.levelNumber,
                         states, boundMs, bestMs, secondsSince(began));
        };
        std::fprintf(stderr, "level %d (index %d): searching for up to %.0f s%s\n", level.levelNumber, w.index,
                     seconds, w.result.moves.empty() ? "" : ", from its known sequence");
        const FastestResult before = w.result;
        w.result = searchFastest(level, run.timing, budget, before);
        w.seconds = secondsSince(began);
        // A bound found before still holds; the higher of the two is kept.
        if (!w.result.proven && !w.result.moves.empty())
            w.result.lowerBoundMs =
                std::min(std::max(before.lowerBoundMs, w.result.lowerBoundMs), w.result.timeMs);
        std::fprintf(stderr, "level %d (index %d): %s %ld ms, bound %ld ms, %zu states, %.0f MiB, %.1f s\n",
                     level.levelNumber, w.index,
                     w.result.moves.empty() ? "nothing"
                     : w.result.proven      ? "proven"
                                            : "known",
                     w.result.timeMs, w.result.lowerBoundMs, w.result.states,
                     static_cast<double>(w.result.peakBytes) / (1 << 20), w.seconds);
        if (replays(level, w.result, run.timing, replay)) {
            fastest[w.index] = {w.result.moves, w.result.timeMs, w.result.proven, w.result.lowerBoundMs};
            if (!save()) return 2;
        }
    }

    std::printf("index level moves markings  time(ms)     bound     gap  result    states  MiB search(s)\n");
    for (const LevelWork& w : levels) {
        const LevelRecord& level = LevelTable[static_cast<std::size_t>(w.index)];
        const FastestResult& r = w.result;
        ReplayResult replay;
        const bool ok = replays(level, r, run.timing, replay);
        allGood = allGood && ok;
        proven += ok && r.proven ? 1 : 0;
        std::printf("%5d %5d %5d %8d %9ld %9ld %6.1f%%  %-7s %9zu %4zu %9.1f%s%s\n", w.index, level.levelNumber,
                    replay.moves, replay.markings, replay.timeMs, r.lowerBoundMs,
                    r.timeMs > 0
                        ? 100.0 * static_cast<double>(r.timeMs - r.lowerBoundMs) / static_cast<double>(r.timeMs)
                        : 0.0,
                    r.proven ? "proven" : "known", r.states, r.peakBytes >> 20, w.seconds,
                    w.kept ? "  (kept)" : "", ok ? "" : "  FAILED");
    }
    std::printf("took %.1f s for %d levels, %d searched with %d threads; %d proven\n", secondsSince(started),
                static_cast<int>(levels.size()), searched, run.threads, proven);
    if (!run.output.empty()) {
        if (!save()) return 2;
        std::printf("wrote %s\n", run.output.c_str());
    }
    return allGood ? 0 : 1;
}

}  // namespace kulibrix::solver
