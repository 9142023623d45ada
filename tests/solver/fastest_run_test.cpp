// A run of the fastest search over real levels: what it keeps from the file it
// resumes, what it searches again, and the memory budget it works to.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "fastest_run.h"
#include "solutions_file.h"
#include "temp_dir.h"

namespace kulibrix::solver {
namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

TEST(FastestRun, MemoryBudgetStaysIn64BitsAndWithinWhatCanBeAddressed) {
    constexpr std::uint64_t Max32 = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint64_t Max64 = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        long mib;
        std::uint64_t addressable;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {16384, Max64, std::uint64_t{16384} << 20},  // 16 GiB: 2^34, past 32 bits
        {16384, Max32, Max32},                       // wrapped to 0 in a 32-bit size_t once
        {4096, Max32, Max32},                        // exactly 2^32 does not fit either
        {4095, Max32, std::uint64_t{4095} << 20},
        {64, Max32, std::uint64_t{64} << 20},
        // Past 64 bits where long has 64; where it has 32, the largest long still fits.
        {std::numeric_limits<long>::max(), Max64,
         sizeof(long) > 4 ? Max64 : std::uint64_t{std::numeric_limits<long>::max()} << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mib);
        EXPECT_EQ(memoryBudgetBytes(c.mib, c.addressable), c.bytes);
    }
}

// Level index 8 clears in 7132 ms at best, index 7 in 11902.
constexpr const char* Level8 = "DDURDDDRRRRRRRUUURR";
constexpr const char* Level7 = "RURURRRRDRDDLDLLUDRRURULLLULLLDRRR";

TEST(FastestRun, ResumingKeepsProvenLinesAndSearchesTheRestAgain) {
    struct Case {
        const char* name;
        std::string line8;    // what the file gives for level index 8
        SolutionLine after8;  // moves empty: any sequence of that time
    };
    const std::string slower8 = std::string("DU") + Level8;  // a step down and back first
    const Case cases[] = {
        // Proven and replaying in its time: kept as it is, even slower than the fastest.
        {"proven, kept", "8 " + slower8 + " 7768 proven 7768", {slower8, 7768, true, 7768}},
        // Its stated time is not what it replays in: searched again.
        {"proven, wrong time", std::string("8 ") + Level8 + " 7000 proven 7000", {Level8, 7132, true, 7132}},
        // Known: searched again from its sequence, and proven.
        {"known", "8 " + slower8 + " 7768 known 5000", {"", 7132, true, 7132}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedWorkingDirectory dir(false);
        writeFile("fastest.txt", "# earlier\n" + c.line8 + "\n7 " + Level7 +
                                     " 11902 known 9000\n20 DLDLLULUURDUURRRRRRDD 12756 proven 12756\n");
        FastestRun run;
        run.first = 7;
        run.last = 8;
        run.threads = 2;
        run.memoryMiB = 256;
        run.output = "fastest.txt";
        run.resume = true;
        EXPECT_EQ(runFastest(run), 0);

        std::string error;
        const auto after = readSolutions("fastest.txt", error);
        ASSERT_TRUE(after) << error;
        ASSERT_EQ(after->size(), 3u);
        const SolutionLine& l8 = after->at(8);
        if (!c.after8.moves.empty()) {
            EXPECT_EQ(l8.moves, c.after8.moves);
        }
        EXPECT_EQ(l8.timeMs, c.after8.timeMs);
        EXPECT_EQ(l8.proven, c.after8.proven);
        EXPECT_EQ(l8.lowerBoundMs, c.after8.lowerBoundMs);
        const SolutionLine& l7 = after->at(7);
        EXPECT_EQ(l7.timeMs, 11902);
        EXPECT_TRUE(l7.proven);
        EXPECT_EQ(l7.lowerBoundMs, 11902);
        // A level outside the range is left as the file had it.
        EXPECT_EQ(after->at(20).moves, "DLDLLULUURDUURRRRRRDD");
        EXPECT_EQ(after->at(20).timeMs, 12756);
    }
}

}  // namespace
}  // namespace kulibrix::solver
