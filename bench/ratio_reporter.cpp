#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "benchmarks.h"

namespace kulibrix::bench {

namespace {

// With repetitions the fastest one stands for the benchmark, otherwise its one run.
bool representsBenchmark(const benchmark::BenchmarkReporter::Run& run) {
    if (run.error_occurred) return false;
    // With three repetitions the library hands over three single runs, turned down below because
    // their repetitions is 3, and several aggregates, of which just the minimum passes. So a
    // benchmark adds one row.
    if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate)
        return run.aggregate_name == FastestStatistic;
    return run.repetitions <= 1;
}

std::string formatCounters(const benchmark::UserCounters& counters) {
    std::string text;
    for (const auto& [name, counter] : counters) {
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.0f", text.empty() ? "" : ", ", name.c_str(), counter.value);
        text += part;
    }
    return text;
}

bool sameCounters(const benchmark::UserCounters& a, const benchmark::UserCounters& b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](const auto& x, const auto& y) {
               return x.first == y.first && x.second.value == y.second.value;
           });
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (!representsBenchmark(run)) continue;
        // The adjusted time is per iteration in the run's own unit, and the multiplier is units
        // per second: 250 microseconds / 1000000 gives 0.00025 seconds.
        measured_.push_back({run.run_name.str(), run.family_index,
                             run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                             run.counters});
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    // Interleaved repetitions arrive in any order; the table keeps the order of registration.
    std::ranges::sort(measured_, {}, &Measured::family);
    std::ostream& out = GetOutputStream();
    char line[512];
    std::snprintf(line, sizeof line, "\n%-36s %12s %12s %7s  %s\n", "CPU time per iteration (fastest)", "game",
                  "reference", "ratio", "calls per iteration: game | reference");
    out << line;
    const std::string_view suffix = ReferenceSuffix;
    for (const Measured& game : measured_) {
        if (game.name.ends_with(suffix)) continue;
        const auto reference = std::ranges::find(measured_, game.name + std::string(suffix), &Measured::name);
        if (reference == measured_.end()) {
            std::snprintf(line, sizeof line, "%-36s %9.2f us %12s\n", game.name.c_str(), game.cpuSeconds * 1e6,
                          "(none)");
        } else {
            std::snprintf(line, sizeof line, "%-36s %9.2f us %9.2f us %7.3f  %s | %s%s\n", game.name.c_str(),
                          game.cpuSeconds * 1e6, reference->cpuSeconds * 1e6,
                          game.cpuSeconds / reference->cpuSeconds, formatCounters(game.counters).c_str(),
                          formatCounters(reference->counters).c_str(),
                          sameCounters(game.counters, reference->counters) ? "" : "  CALLS DIFFER");
        }
        out << line;
    }
    out.flush();
}

}  // namespace kulibrix::bench
