// kulibrix_solver: finds, checks and reports a move sequence for every built-in
// level that clears it with time to spare, or with --fastest the fastest it can.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fastest_run.h"
#include "play/level_table.h"
#include "replay.h"
#include "search.h"
#include "solutions_file.h"
#include "strategies.h"

namespace {

using namespace kulibrix;
using namespace kulibrix::solver;

// The defaults here are plain text. They repeat the initial values in Options, the cap of 8 jobs
// in searchLevels and the names in strategies(), and must be changed along with them.
constexpr const char* Usage =
    "usage: kulibrix_solver [options]\n"
    "  --frame-ms N      slack of one frame after each step and marking (default 17)\n"
    "  --spare PERCENT   time that must be left of each limit (default 10)\n"
    "  --levels A-B      level indices to take, 0-based (default 0-29)\n"
    "  --jobs N          levels searched at once (default: cores, at most 8)\n"
    "  --strategy NAME   search only this way: fastest, by-marking, one-colour,\n"
    "                    weighted, one-change, hasty (default: each in turn)\n"
    "  --output FILE     write the solutions found to FILE\n"
    "  --verify FILE     search nothing: replay the solutions in FILE and report\n"
    "  --fastest         search each level for its fastest sequence instead\n"
    "  --threads N       with --fastest: threads searching each level (default: cores)\n"
    "  --seconds-per-level N   with --fastest: time for each level (default 600)\n"
    "  --total-seconds N with --fastest: time for the whole run, shared by the\n"
    "                    levels still to search (default: no limit)\n"
    "  --memory-mb N     with --fastest: memory for the level searched (default 20480)\n"
    "  --faster-states N with --fastest: states for each search trusting its estimate\n"
    "                    more than the exact one (default 2000000)\n"
    "  --resume          with --fastest: keep the proven levels of the output file and\n"
    "                    start the others from its sequences\n";

// ---- Options

struct Options {
    Timing timing;
    double sparePercent = 10;
    int first = 0;
    int last = LevelCount - 1;
    // 0 means one job per core, at most 8; searchLevels works it out.
    int jobs = 0;
    std::string strategy;
    std::string output;
    // When set, main replays this file and searches nothing.
    std::string verify;
    bool fastest = false;
    int secondsPerLevel = 600;
    // 0 stands for no limit, which is why the option itself accepts only numbers above 0.
    int totalSeconds = 0;
    long memoryMiB = 20 * 1024;
    // 0 means one thread per core, filled in by main.
    int threads = 0;
    long fasterStates = 2'000'000;
    bool resume = false;
};

// Copies the text first because strtol needs a terminating zero, which a view such as the "3" cut
// from "3-7" does not have. The whole text must be a number: "10x" and an empty text give false.
bool parseNumber(std::string_view text, long& value) {
    const std::string s(text);
    char* end = nullptr;
    value = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0';
}

// Takes the arguments in pairs of name and value. A value out of range fails its own branch,
// matches no other name and so ends in the last else, the same as an unknown option.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i += 2) {
        const std::string_view arg = argv[i];
        if (arg == "--fastest" || arg == "--resume") {
            (arg == "--fastest" ? o.fastest : o.resume) = true;
            // These two flags have no value, so the step back makes the loop's step of two move on
            // by one.
            --i;
            continue;
        }
        if (i + 1 == argc) return false;
        const std::string_view value = argv[i + 1];
        long n = 0;
        if (arg == "--seconds-per-level" && parseNumber(value, n) && n > 0 && n <= 7 * 24 * 3600) {
            o.secondsPerLevel = static_cast<int>(n);
        } else if (arg == "--total-seconds" && parseNumber(value, n) && n > 0 && n <= 7 * 24 * 3600) {
            o.totalSeconds = static_cast<int>(n);
        } else if (arg == "--faster-states" && parseNumber(value, n) && n > 0) {
            o.fasterStates = n;
        } else if (arg == "--threads" && parseNumber(value, n) && n > 0 && n <= 256) {
            o.threads = static_cast<int>(n);
        } else if (arg == "--memory-mb" && parseNumber(value, n) && n >= 64) {
            o.memoryMiB = n;
        } else if (arg == "--frame-ms" && parseNumber(value, n) && n >= 0 && n < 1000) {
            o.timing.frameMs = static_cast<int>(n);
        } else if (arg == "--spare" && parseNumber(value, n) && n >= 0 && n < 100) {
            o.sparePercent = static_cast<double>(n);
        } else if (arg == "--jobs" && parseNumber(value, n) && n > 0 && n <= 64) {
            o.jobs = static_cast<int>(n);
        } else if (arg == "--levels") {
            const std::size_t dash = value.find('-');
            long a = 0;
            long b = 0;
            // A single index is a range of one: "5" means 5 to 5. With a dash both ends must be
            // given, so "5-" and "-5" are refused.
            if (dash == std::string_view::npos) {
                if (!parseNumber(value, a)) return false;
                b = a;
            } else if (!parseNumber(value.substr(0, dash), a) || !parseNumber(value.substr(dash + 1), b)) {
                return false;
            }
            if (a < 0 || b >= LevelCount || a > b) return false;
            o.first = static_cast<int>(a);
            o.last = static_cast<int>(b);
        } else if (arg == "--strategy") {
            o.strategy = value;
            const auto all = strategies();
            // An unknown name is refused here; in searchLevel it would match no strategy and every
            // level would go unsolved.
            if (std::none_of(all.begin(), all.end(), [&](const Strategy& s) { return s.name == value; }))
                return false;
        } else if (arg == "--output") {
            o.output = value;
        } else if (arg == "--verify") {
            o.verify = value;
        } else {
            return false;
        }
    }
    // Verifying and --fastest exclude each other, and --resume has a meaning only with --fastest.
    return (o.verify.empty() || !o.fastest) && (o.fastest || !o.resume);
}

// ---- Reporting

struct LevelReport {
    int index = 0;
    std::string moves;
    // Points to a string literal, so it stays valid after the list of strategies it came from is
    // gone.
    const char* strategy = "";
    // Summed over every strategy tried for the level, not just the one that succeeded.
    std::size_t states = 0;
    double searchSeconds = 0;
    // False when the moves come from a file; the states and seconds columns are then left out.
    bool searched = false;
    long statedMs = -1;  // the time a file of fastest sequences gives
};

void printHeading() {
    std::printf("index level moves markings  time(s) limit(s)  spare  strategy     states search(s)\n");
}

// The share of the limit left over, in percent: with a limit of 120 s, 102000 ms leaves 15, and
// 132000 ms gives -10.
double spareOf(const LevelRecord& level, long timeMs) {
    const double limitMs = level.timeLimit * 1000.0;
    return 100.0 * (limitMs - static_cast<double>(timeMs)) / limitMs;
}

// Replays the moves with the rules and prints one line; true when they clear the
// level with the wanted spare.
bool report(const LevelReport& r, const Options& o) {
    const LevelRecord& level = LevelTable[static_cast<std::size_t>(r.index)];
    const ReplayResult replay = replayMoves(level, r.moves, o.timing);
    const double spare = spareOf(level, replay.timeMs);
    const bool asStated = r.statedMs < 0 || r.statedMs == replay.timeMs;
    const bool ok = !r.moves.empty() && replay.cleared() && spare >= o.sparePercent && asStated;
    std::printf("%5d %5d %5d %8d %8.2f %8d %5.1f%%  %-10s", r.index, level.levelNumber, replay.moves,
                replay.markings, static_cast<double>(replay.timeMs) / 1000.0, level.timeLimit, spare, r.strategy);
    if (r.searched) std::printf(" %10zu %9.1f", r.states, r.searchSeconds);
    std::printf("%s\n", ok ? "" : "  FAILED");
    if (r.moves.empty())
        std::printf("      no sequence found\n");
    else if (replay.refusedAt >= 0)
        std::printf("      move %d is refused by the rules\n", replay.refusedAt);
    else if (replay.ballsLeft > 0)
        std::printf("      %d balls are left\n", replay.ballsLeft);
    else if (!asStated)
        std::printf("      the file gives %ld ms\n", r.statedMs);
    return ok;
}

// ---- Modes

int verifyFile(const Options& o) {
    std::string error;
    const std::optional<Solutions> solutions = readSolutions(o.verify, error);
    if (!solutions) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    printHeading();
    bool allGood = true;
    for (int index = o.first; index <= o.last; ++index) {
        LevelReport r;
        r.index = index;
        r.strategy = "file";
        if (const auto found = solutions->find(index); found != solutions->end()) {
            r.moves = found->second.moves;
            r.statedMs = found->second.timeMs;
        }
        // report stands left of && so that it still runs, and prints its line, after an earlier
        // level has failed.
        allGood = report(r, o) && allGood;
    }
    return allGood ? 0 : 1;
}

LevelReport searchLevel(int index, const Options& o) {
    const LevelRecord& level = LevelTable[static_cast<std::size_t>(index)];
    // The limit less the wanted spare, in ms: 120 s with 10 percent spare gives 120 * 900 =
    // 108000.
    const int budgetMs = static_cast<int>(level.timeLimit * (1000.0 - 10.0 * o.sparePercent));
    LevelReport r;
    r.index = index;
    r.searched = true;
    const auto started = std::chrono::steady_clock::now();
    // Each strategy is a copy, so setting its time budget changes nothing for other levels or
    // threads. They are tried in list order until one stays within the budget.
    for (Strategy s : strategies()) {
        if (!o.strategy.empty() && o.strategy != s.name) continue;
        s.limits.timeBudgetMs = budgetMs;
        const SearchResult found = solveLevel(level, o.timing, s.limits);
        r.states += found.states;
        if (found.found && found.timeMs <= budgetMs) {
            r.moves = found.moves;
            r.strategy = s.name;
            break;
        }
    }
    r.searchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
}

int searchLevels(const Options& o) {
    const int count = o.last - o.first + 1;
    std::vector<LevelReport> reports(static_cast<std::size_t>(count));
    std::atomic<int> nextIndex{o.first};
    std::mutex progress;
    const auto started = std::chrono::steady_clock::now();
    const auto work = [&] {
        for (int index = nextIndex++; index <= o.last; index = nextIndex++) {
            LevelReport r = searchLevel(index, o);
            const std::lock_guard<std::mutex> lock(progress);
            std::fprintf(stderr, "level index %d: %s after %.1f s\n", index,
                         r.moves.empty() ? "nothing found" : r.strategy, r.searchSeconds);
            reports[static_cast<std::size_t>(index - o.first)] = std::move(r);
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = std::min(count, o.jobs > 0 ? o.jobs : static_cast<int>(std::min(cores, 8u)));
    std::vector<std::thread> workers;
    for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    printHeading();
    bool allGood = true;
    Solutions solutions;
    for (const LevelReport& r : reports) {
        allGood = report(r, o) && allGood;
        if (!r.moves.empty()) solutions[r.index].moves = r.moves;
    }
    std::printf("searched %d levels in %.1f s with %d jobs\n", count, seconds, jobs);

    if (!o.output.empty()) {
        if (!writeSolutions(o.output, solutions, o.timing)) {
            std::fprintf(stderr, "cannot write %s\n", o.output.c_str());
            return 2;
        }
        std::printf("wrote %s\n", o.output.c_str());
    }
    return allGood ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (options.fastest) {
        FastestRun run;
        run.timing = options.timing;
        run.first = options.first;
        run.last = options.last;
        // Here the default is every core without the cap of 8, since these threads share the
        // search of one level.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        run.threads = options.threads > 0 ? options.threads : static_cast<int>(cores);
        run.secondsPerLevel = options.secondsPerLevel;
        run.totalSeconds = options.totalSeconds;
        run.resume = options.resume;
        run.fasterStates = static_cast<std::size_t>(options.fasterStates);
        run.memoryMiB = options.memoryMiB;
        run.sparePercent = options.sparePercent;
        run.output = options.output;
        return runFastest(run);
    }
    return options.verify.empty() ? searchLevels(options) : verifyFile(options);
}
