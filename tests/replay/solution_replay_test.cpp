// Every committed solution and every fastest sequence, played through the play
// screen's own frames from the level's entry to its completion, with a controlled
// clock and held keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "move_keys.h"
#include "persist/progress_file.h"
#include "play/level_table.h"
#include "play/play_context.h"
#include "play_fixture.h"
#include "shell/clock.h"
#include "shell/screen_machine.h"
#include "solutions_file.h"

namespace kulibrix {
namespace {

using testing_support::FrameLength;
using testing_support::PlayTest;
using testing_support::ProgressPath;
using testing_support::readFile;

enum class Sequences { Solutions, Fastest };

// The committed files, or the ones that KULIBRIX_SOLUTIONS and KULIBRIX_FASTEST name
// (to try a new solver run before committing it).
solver::Solutions loadSequences(Sequences which) {
    const bool fastest = which == Sequences::Fastest;
    const char* chosen = std::getenv(fastest ? "KULIBRIX_FASTEST" : "KULIBRIX_SOLUTIONS");
    const std::string path = chosen != nullptr ? chosen
                             : fastest         ? KULIBRIX_SOURCE_DIR "/tools/solver/fastest.txt"
                                               : KULIBRIX_SOURCE_DIR "/tools/solver/solutions.txt";
    std::string error;
    const auto read = solver::readSolutions(path, error);
    EXPECT_TRUE(read.has_value()) << error;
    return read.value_or(solver::Solutions{});
}

class SolutionReplayTest : public PlayTest, public ::testing::WithParamInterface<std::tuple<Sequences, int>> {};

TEST_P(SolutionReplayTest, ClearsTheLevelInTimeAndStoresTheNextOne) {
    const auto [which, index] = GetParam();
    const auto sequences = loadSequences(which);
    ASSERT_TRUE(sequences.count(index)) << "no sequence for level index " << index;
    const solver::SolutionLine& line = sequences.at(index);
    const std::string& moves = line.moves;
    ASSERT_EQ(line.timeMs >= 0, which == Sequences::Fastest) << "a time belongs to every fastest sequence only";

    openProgressFile();
    startLevel(index);
    drawScreen(screen);

    // A player's way of playing it: hold the arrow until the robot sets off, let go, and
    // hold the next one once the step has ended. The next frame scans the landed ball
    // before it reads the keys, so a push that groups balls waits for them to vanish.
    for (std::size_t n = 0; n < moves.size(); ++n) {
        const SDLKey key = arrowKeyFor(moves[n]);
        ASSERT_NE(key, SDLK_UNKNOWN) << "move " << n << " is '" << moves[n] << "'";
        holdKey(key);
        ASSERT_TRUE(framesUntil([] { return play.stepTick != 0 || play.levelDoneTick != 0; }))
            << "move " << n << " (" << moves[n] << ") did not start a step";
        ASSERT_EQ(play.levelDoneTick, 0u) << "completed before move " << n << " of " << moves.size();
        ASSERT_EQ(play.timeUpTick, 0u) << "time ran out at move " << n << " of " << moves.size();
        releaseKey(key);
        ASSERT_TRUE(framesUntil([] { return play.stepTick == 0; })) << "move " << n << " never ended";
    }
    ASSERT_TRUE(framesUntil([] { return play.levelDoneTick != 0; })) << "the board is not clear";
    EXPECT_EQ(play.timeUpTick, 0u);
    EXPECT_LT(since(play.levelStartTick), play.level.timeLimit * 1000u);

    const int next = index + 1 < LevelCount ? index + 1 : 0;
    EXPECT_EQ(readFile(ProgressPath), std::string(1, static_cast<char>(next)));
    // The completion frame: the last balls still vanishing under the banner.
    expectStandingLevel();
    if (index == LevelCount - 1) {
        expectGameFinishedBanner();
    } else {
        expectLevelDoneBanner();
    }
    EXPECT_TRUE(screenMatchesExpected());

    // The time a fastest sequence states runs until its last balls are gone. The
    // replay's waits end on whole frames, so it differs from the solver's timing by a
    // few ms at each step and each marking: within a frame a step.
    if (line.timeMs >= 0) {
        ASSERT_TRUE(framesUntil([] { return play.vanishTick == 0; }));
        const long played = static_cast<long>(since(play.levelStartTick));
        EXPECT_LE(std::labs(played - line.timeMs), static_cast<long>(FrameLength * moves.size()))
            << "played in " << played << " ms, stated " << line.timeMs << " ms";
    }

    // 1501 ms later the next level, or the first after the thirtieth.
    ASSERT_TRUE(framesUntil([] { return play.levelDoneTick == 0; }));
    EXPECT_EQ(play.levelIndex, next);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SolutionReplayTest,
                         ::testing::Combine(::testing::Values(Sequences::Solutions, Sequences::Fastest),
                                            ::testing::Range(0, LevelCount)),
                         [](const auto& info) {
                             const bool fastest = std::get<0>(info.param) == Sequences::Fastest;
                             return (fastest ? "FastestLevel" : "Level") +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

}  // namespace
}  // namespace kulibrix
