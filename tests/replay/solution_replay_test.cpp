// Every committed solution, played through the play screen's own frames from the
// level's entry to its completion, with a controlled clock and held keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "play_fixture.h"
#include "persist/progress_file.h"
#include "play/level_table.h"
#include "play/play_context.h"
#include "shell/clock.h"
#include "shell/screen_machine.h"

namespace kulibrix {
namespace {

using testing_support::PlayTest;
using testing_support::ProgressPath;
using testing_support::readFile;

constexpr Uint32 FrameLength = 17;    // about 60 frames a second
constexpr int MaximumWaitFrames = 200;  // far beyond a step plus a vanishing

// The committed solutions, or the file that KULIBRIX_SOLUTIONS names (to try a new
// solver run before committing it).
std::map<int, std::string> loadSolutions() {
    std::map<int, std::string> solutions;
    const char* chosen = std::getenv("KULIBRIX_SOLUTIONS");
    std::ifstream in(chosen != nullptr ? chosen : KULIBRIX_SOURCE_DIR "/tools/solver/solutions.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int index = -1;
        std::string moves;
        fields >> index >> moves;
        solutions[index] = moves;
    }
    return solutions;
}

SDLKey keyFor(char move) {
    switch (move) {
        case 'U': return SDLK_UP;
        case 'L': return SDLK_LEFT;
        case 'R': return SDLK_RIGHT;
        case 'D': return SDLK_DOWN;
        default: return SDLK_UNKNOWN;
    }
}

class SolutionReplayTest : public PlayTest, public ::testing::WithParamInterface<int> {
protected:
    template <typename Condition>
    bool framesUntil(Condition condition) {
        for (int i = 0; i < MaximumWaitFrames; ++i) {
            if (condition()) return true;
            frameAfter(FrameLength);
        }
        return condition();
    }
};

TEST_P(SolutionReplayTest, ClearsTheLevelInTimeAndStoresTheNextOne) {
    const int index = GetParam();
    const auto solutions = loadSolutions();
    ASSERT_TRUE(solutions.count(index)) << "no solution for level index " << index;
    const std::string& moves = solutions.at(index);

    openProgressFile();
    startLevel(index);
    drawScreen(screen);

    // A player's way of playing it: hold the arrow until the robot sets off, let go, and
    // hold the next one once the step has ended. The next frame scans the landed ball
    // before it reads the keys, so a push that groups balls waits for them to vanish.
    for (std::size_t n = 0; n < moves.size(); ++n) {
        const SDLKey key = keyFor(moves[n]);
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

    // 1501 ms later the next level, or the first after the thirtieth.
    ASSERT_TRUE(framesUntil([] { return play.levelDoneTick == 0; }));
    EXPECT_EQ(play.levelIndex, next);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SolutionReplayTest, ::testing::Range(0, LevelCount),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace kulibrix
