#include "fastest_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "fastest_search.h"
#include "play/level_table.h"
#include "replay.h"
#include "solutions_file.h"

namespace kulibrix::solver {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct LevelWork {
    int index = 0;
    FastestResult result;
    double seconds = 0;
};

// Runs work on every level of queue, jobs at once. Until the queue is empty as many
// levels run as there are jobs; after that the ones still running share what the
// finished ones leave, so each may take memory / min(jobs, running + waiting).
template <typename Work>
void shareOut(const std::vector<LevelWork*>& queue, int jobs, long memoryMiB, std::atomic<std::size_t>& allowed,
              Work work) {
    const std::size_t total = static_cast<std::size_t>(memoryMiB) << 20;
    std::atomic<std::size_t> next{0};
    std::atomic<int> running{0};
    const auto share = [&] {
        const std::size_t waiting = queue.size() - std::min(queue.size(), next.load());
        const std::size_t sharing = std::min<std::size_t>(jobs, waiting + running.load());
        allowed = total / std::max<std::size_t>(1, sharing);
    };
    const auto worker = [&] {
        for (std::size_t i = next++; i < queue.size(); i = next++) {
            ++running;
            share();
            work(*queue[i]);
            --running;
            share();
        }
    };
    share();
    std::vector<std::thread> threads;
    for (int j = 0; j < std::min<int>(jobs, static_cast<int>(queue.size())); ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
}

}  // namespace

int runFastest(const FastestRun& run) {
    const auto started = Clock::now();
    std::vector<LevelWork> levels;
    for (int index = run.first; index <= run.last; ++index) levels.push_back({index, {}, 0});
    std::atomic<std::size_t> allowed{0};
    std::mutex progress;

    // A first pass gives every level a tenth of its time, which proves the quick ones;
    // the rest of the time goes to the levels it left open, starting from what it found.
    // A level the first pass found nothing for starts over.
    const double firstPass = run.secondsPerLevel / 10.0;
    const auto search = [&](LevelWork& w, double seconds) {
        const LevelRecord& level = LevelTable[static_cast<std::size_t>(w.index)];
        FastestBudget budget;
        const auto began = Clock::now();
        budget.deadline = began + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        budget.bytesAllowed = &allowed;
        budget.timeLimitMs = static_cast<int>(level.timeLimit * (1000.0 - 10.0 * run.sparePercent));
        const FastestResult before = w.result;
        w.result = searchFastest(level, run.timing, budget, before);
        w.result.states += before.states;
        w.result.peakBytes = std::max(w.result.peakBytes, before.peakBytes);
        w.seconds += secondsSince(began);
        const std::lock_guard<std::mutex> lock(progress);
        std::fprintf(stderr, "level index %d: %s %ld ms, bound %ld ms, %zu states, %.0f MiB, %.1f s\n", w.index,
                     w.result.moves.empty() ? "nothing" : w.result.proven ? "proven" : "known", w.result.timeMs,
                     w.result.lowerBoundMs, w.result.states, static_cast<double>(w.result.peakBytes) / (1 << 20),
                     w.seconds);
    };

    std::vector<LevelWork*> queue;
    for (LevelWork& w : levels) queue.push_back(&w);
    shareOut(queue, run.jobs, run.memoryMiB, allowed, [&](LevelWork& w) { search(w, firstPass); });
    queue.clear();
    for (LevelWork& w : levels)
        if (!w.result.proven) queue.push_back(&w);
    shareOut(queue, run.openJobs, run.memoryMiB, allowed,
             [&](LevelWork& w) { search(w, run.secondsPerLevel - w.seconds); });
    const double seconds = secondsSince(started);

    std::printf("index level moves markings  time(ms)     bound     gap  result    states  MiB search(s)\n");
    Solutions fastest;
    bool allGood = true;
    int proven = 0;
    for (const LevelWork& w : levels) {
        const LevelRecord& level = LevelTable[static_cast<std::size_t>(w.index)];
        const FastestResult& r = w.result;
        const ReplayResult replay = replayMoves(level, r.moves, run.timing);
        const bool ok = !r.moves.empty() && replay.cleared() && replay.timeMs == r.timeMs;
        allGood = allGood && ok;
        proven += ok && r.proven ? 1 : 0;
        std::printf("%5d %5d %5d %8d %9ld %9ld %6.1f%%  %-7s %9zu %4zu %9.1f%s\n", w.index, level.levelNumber,
                    replay.moves, replay.markings, replay.timeMs, r.lowerBoundMs,
                    r.timeMs > 0 ? 100.0 * static_cast<double>(r.timeMs - r.lowerBoundMs) / static_cast<double>(r.timeMs) : 0.0,
                    r.proven ? "proven" : "known", r.states, r.peakBytes >> 20, w.seconds, ok ? "" : "  FAILED");
        if (ok) fastest[w.index] = {r.moves, r.timeMs, r.proven, r.lowerBoundMs};
    }
    std::printf("searched %d levels in %.1f s, %d at once, then %d; %d proven\n", static_cast<int>(levels.size()),
                seconds, run.jobs, run.openJobs, proven);

    if (run.output.empty()) return allGood ? 0 : 1;
    char budget[512];
    std::snprintf(budget, sizeof budget,
                  "# Budget: at most %d s of one thread per level: a first pass of %.0f s for every\n"
                  "# level, %d levels at once, then the rest for the levels it left open, %d at once;\n"
                  "# %ld MiB of memory shared by the levels searched at once. This run took %.0f s\n"
                  "# and proved %d of %d levels.\n",
                  run.secondsPerLevel, firstPass, run.jobs, run.openJobs, run.memoryMiB, seconds, proven,
                  static_cast<int>(levels.size()));
    if (!writeFastest(run.output, fastest, run.timing, budget)) {
        std::fprintf(stderr, "cannot write %s\n", run.output.c_str());
        return 2;
    }
    std::printf("wrote %s\n", run.output.c_str());
    return allGood ? 0 : 1;
}

}  // namespace kulibrix::solver
