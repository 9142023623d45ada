#pragma once
// The benchmarks of the game, each registered beside its reference.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kulibrix::bench {

// A reference is registered under its benchmark's name with this appended.
constexpr const char* ReferenceSuffix = "/reference";

// The fastest repetition: on a busy machine the other processes only ever add time,
// so the minimum comes closest to what the work itself costs.
constexpr const char* FastestStatistic = "min";

// Registers a benchmark and its reference, in microseconds, with the fastest
// repetition reported beside the library's mean and median.
template <class Game, class Reference>
void registerWithReference(const std::string& name, Game game, Reference reference) {
    const auto fastest = [](const std::vector<double>& times) { return *std::ranges::min_element(times); };
    benchmark::RegisterBenchmark(name.c_str(), game)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics(FastestStatistic, fastest);
    benchmark::RegisterBenchmark((name + ReferenceSuffix).c_str(), reference)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics(FastestStatistic, fastest);
}

// One play frame on level 1 and on the densest level, one menu frame.
void registerFrameBenchmarks();
// One level entry: the eight pictures made and freed, the record copied.
void registerEntryBenchmarks();

}  // namespace kulibrix::bench
