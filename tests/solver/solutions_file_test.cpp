// The solutions files: plain two-field lines, the five fields of a fastest sequence,
// and what a damaged line is refused for; a written file of fastest sequences reads back.

#include <gtest/gtest.h>

#include "solutions_file.h"
#include "temp_dir.h"

namespace kulibrix::solver {
namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

// One line of a solutions file with the outcome expected of it. For a refused line, read stays
// empty and is never compared, since the loop goes on to the next case first.
struct ReadCase {
    const char* line;
    bool accepted;
    SolutionLine read;
};

TEST(SolutionsFile, ReadsPlainAndFastestLinesAndRefusesDamagedOnes) {
    // A plain line reads as time and bound -1, not proven. With five fields, a proven line has its
    // bound equal to its time (1272 and 1272), while a known one may have it lower (1100 under
    // 1490) but not higher (1500).
    const ReadCase cases[] = {
        {"3 RRUL", true, {"RRUL", -1, false, -1}},
        {"3 RRUL 1272 proven 1272", true, {"RRUL", 1272, true, 1272}},
        {"3 RRUL 1490 known 1100", true, {"RRUL", 1490, false, 1100}},
        {"3 RRUL 1490 kno 1100", false, {}},
        {"3 RRUL 1490 known", false, {}},
        {"3 RRUL 1490", false, {}},
        {"3 RRUL 14x0 known 1100", false, {}},
        {"3 RRUL 1490 known 1100 more", false, {}},
        {"3 RRUL 1490 known 1500", false, {}},   // a bound above the time
        {"3 RRUL 1490 proven 1100", false, {}},  // proven, yet below its own time
        {"3 RRXL", false, {}},
        {"-1 RRUL", false, {}},
    };
    const ScopedWorkingDirectory dir(false);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile("moves.txt", std::string("# a comment\n\n") + c.line + "\n");
        std::string error;
        const std::optional<Solutions> read = readSolutions("moves.txt", error);
        ASSERT_EQ(read.has_value(), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find("moves.txt:3:"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(read->size(), 1u);
        // The key is the level index that opens the line, not its place in the file; both happen
        // to be 3 here.
        const SolutionLine& s = read->at(3);
        EXPECT_EQ(s.moves, c.read.moves);
        EXPECT_EQ(s.timeMs, c.read.timeMs);
        EXPECT_EQ(s.proven, c.read.proven);
        EXPECT_EQ(s.lowerBoundMs, c.read.lowerBoundMs);
    }
}

TEST(SolutionsFile, FastestSequencesWrittenReadBackLineForLine) {
    const ScopedWorkingDirectory dir(false);
    // One entry of each kind: index 0 is proven with bound and time equal, index 29 is only known,
    // with its bound 954 below its time 1172.
    const Solutions written = {{0, {"RRRRURUL", 2544, true, 2544}}, {29, {"DDL", 1172, false, 954}}};
    ASSERT_TRUE(writeFastest("fastest.txt", written, Timing{}, "# Budget: none\n"));
    std::string error;
    const std::optional<Solutions> read = readSolutions("fastest.txt", error);
    ASSERT_TRUE(read.has_value()) << error;
    ASSERT_EQ(read->size(), 2u);
    for (const auto& [index, s] : written) {
        SCOPED_TRACE(index);
        EXPECT_EQ(read->at(index).moves, s.moves);
        EXPECT_EQ(read->at(index).timeMs, s.timeMs);
        EXPECT_EQ(read->at(index).proven, s.proven);
        EXPECT_EQ(read->at(index).lowerBoundMs, s.lowerBoundMs);
    }
    // Reading back would also succeed if writer and reader shared a mistake, so the text itself is
    // pinned; the newline at both ends makes it match a whole line.
    EXPECT_NE(testing_support::readFile("fastest.txt").find("\n29 DDL 1172 known 954\n"), std::string::npos);
}

}  // namespace
}  // namespace kulibrix::solver
