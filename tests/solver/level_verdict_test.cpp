// The levels checker's judgements on small levels of its own: each kind of verdict, and
// no "cannot" where the search was cut short.
#include <gtest/gtest.h>

#include <string>

#include "level_verdict.h"
#include "play/level_table.h"
#include "play/levels_file.h"

namespace kulibrix::solver {
namespace {

// A closed room of 8 by 3 cells, rows 7 to 9 and columns 3 to 10 of the board, given
// by its inner rows; the rest of the board empty.
std::string levelOf(const std::string& headers, const char* row7, const char* row8, const char* row9) {
    std::string text = headers;
    const char* inner[] = {row7, row8, row9};
    for (int y = 0; y < 15; ++y) {
        if (y == 6 || y == 10) {
            text += "..##########........\n";
        } else if (y >= 7 && y <= 9) {
            text += "..#" + std::string(inner[y - 7]) + "#........\n";
        } else {
            text += std::string(20, '.') + "\n";
        }
    }
    return text;
}

FileLevel read(const std::string& text) {
    const LevelsFileReading reading = readLevelsFile(text);
    EXPECT_EQ(reading.error, "") << "line " << reading.errorLine;
    return reading.levels.empty() ? FileLevel{} : reading.levels[0];
}

struct VerdictCase {
    const char* what;
    std::string level;
    Verdict verdict;
    std::string line;
};

TEST(LevelVerdict, TellsSolvableUnsolvableAndTooSlowLevelsApart) {
    const std::vector<VerdictCase> cases = {
        {"one push joins a pair", levelOf("Title: One push\nTime: 9\n", "........", "*R.R....", "........"),
         Verdict::InTime, "level 1 \"One push\": solvable, fastest known 0.5 s (proven fastest)"},
        {"a colour with a single ball", levelOf("Time: 60\n", "........", "*B.B.R..", "........"),
         Verdict::Unsolvable, "level 1: cannot be cleared"},
        {"two balls held in corners", levelOf("Time: 60\n", "R.......", "..*.....", ".......R"),
         Verdict::Unsolvable, "level 1: cannot be cleared"},
        {"balls that touch at the start", levelOf("Time: 60\n", "........", "*RR.....", "........"),
         Verdict::Undecided, "level 1: not decided within the limits (balls of one colour touch at the start)"},
    };
    VerdictBudget budget;
    budget.time = std::chrono::seconds(20);
    budget.memoryMiB = 256;
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FileLevel level = read(c.level);
        const LevelVerdict verdict = judgeLevel(level.record, budget);
        EXPECT_EQ(verdict.verdict, c.verdict);
        EXPECT_EQ(verdictLine(level.record, level.title, verdict), c.line);
    }
}

TEST(LevelVerdict, ATooSlowLevelNamesItsProvenFastestTime) {
    // Four pushes and a marking: 4 x 318 + 218 ms as the replay counts them, and still
    // past one second at any frame rate.
    const FileLevel level = read(levelOf("Time: 1\n", "........", "*R....R.", "........"));
    const LevelVerdict verdict = judgeLevel(level.record, {});
    ASSERT_EQ(verdict.verdict, Verdict::TooSlow);
    EXPECT_TRUE(verdict.proven);
    EXPECT_EQ(verdict.fastestMs, 4 * 318 + 218);
    EXPECT_EQ(verdictLine(level.record, "", verdict),
              "level 1: cannot be cleared in its time (fastest 1.5 s > 1 s)");
}

TEST(LevelVerdict, ASearchCutShortDecidesNothing) {
    // A built-in level, which can be cleared, whose exact search does not end within
    // the expansions before its first look at the clock; with no time at all.
    VerdictBudget none;
    none.time = std::chrono::milliseconds(0);
    const LevelVerdict verdict = judgeLevel(LevelTable[24], none);
    EXPECT_EQ(verdict.verdict, Verdict::Undecided);
    EXPECT_EQ(verdictLine(LevelTable[24], "", verdict), "level 25: not decided within the limits");
}

}  // namespace
}  // namespace kulibrix::solver
