#pragma once
// The console report, followed by each benchmark's time as a multiple of its reference's
// time and their calls per iteration side by side, all from the same run.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace kulibrix::bench {

// Deriving from the console reporter is the library's one way to see the results.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Measured {
        std::string name;
        long family;
        double cpuSeconds;
        benchmark::UserCounters counters;
    };
    std::vector<Measured> measured_;
};

}  // namespace kulibrix::bench
