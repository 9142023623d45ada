// The frame benchmark: the game's frames and its level entry against references that
// make only the same SDL calls, on SDL's dummy drivers with the game's real screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "bench_session.h"
#include "benchmarks.h"
#include "ratio_reporter.h"

int main(int argc, char** argv) {
    using namespace kulibrix::bench;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    if (!openSession()) return EXIT_FAILURE;

    registerFrameBenchmarks();
    registerEntryBenchmarks();
    RatioReporter reporter(isatty(STDOUT_FILENO) ? RatioReporter::OO_ColorTabular : RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    closeSession();
    return EXIT_SUCCESS;
}
