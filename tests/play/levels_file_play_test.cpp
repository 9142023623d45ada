// A levels file played in place of the built-in levels: the first built-in level and a
// small level of the test's own, cleared one after the other, the progress in the
// file's own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "move_keys.h"
#include "persist/progress_file.h"
#include "play/level_set.h"
#include "play/level_table.h"
#include "play/levels_file.h"
#include "play/play_context.h"
#include "play_fixture.h"
#include "shell/clock.h"
#include "shell/levels_option.h"
#include "shell/screen_machine.h"
#include "solutions_file.h"

namespace kulibrix {
namespace {

using testing_support::FrameLength;
using testing_support::PlayTest;
using testing_support::ProgressPath;
using testing_support::readFile;
using testing_support::writeFile;

// Two red balls, the robot one push from joining them.
const std::string SmallLevel =
    "Title: One push\nTime: 9\nFacing: Down\n"
    "....................\n....................\n....................\n....................\n"
    "....................\n....................\n....................\n.....#####..........\n"
    "....#*R.R#..........\n.....#####..........\n....................\n....................\n"
    "....................\n....................\n....................\n";

class LevelsFilePlayTest : public PlayTest {
protected:
    void TearDown() override {
        closeProgressFile();
        playFileLevels({});
        useProgressFile(ProgressPath);
        PlayTest::TearDown();
    }

    // Holds each arrow until its step starts, then waits for the step to end.
    void playMoves(const std::string& moves) {
        for (const char move : moves) {
            holdKey(arrowKeyFor(move));
            ASSERT_TRUE(framesUntil([] { return play.stepTick != 0; })) << move;
            releaseKey(arrowKeyFor(move));
            ASSERT_TRUE(framesUntil([] { return play.stepTick == 0; })) << move;
        }
        ASSERT_TRUE(framesUntil([] { return play.levelDoneTick != 0; })) << "the board is not clear";
    }
};

TEST_F(LevelsFilePlayTest, PlaysTheFilesLevelsInTurnAndKeepsTheirProgressApart) {
    std::string error;
    const auto fastest = solver::readSolutions(KULIBRIX_SOURCE_DIR "/tools/solver/fastest.txt", error);
    ASSERT_TRUE(fastest.has_value()) << error;
    const std::string file = "Time: 100\n" + levelMapText(LevelTable[0]) + "\n" + SmallLevel;
    writeFile("mine.kulibrix-levels", file);
    std::string refusal;
    ASSERT_EQ(takeLevelsFile("mine.kulibrix-levels", refusal), 0) << refusal;
    ASSERT_EQ(prepareLevelsProgress(), 0);
    openProgressFile();
    const std::string progress = levelsProgressFolder(file) + "/password.ini";
    EXPECT_EQ(readFile(progress), std::string(1, '\0'));
    ASSERT_EQ(playedLevelCount(), 2);

    startLevel(0);
    ASSERT_EQ(play.level.cells, LevelTable[0].cells);
    playMoves(fastest->at(0).moves);
    EXPECT_LT(since(play.levelStartTick), 100'000u);
    frameAfter(FrameLength);
    expectStandingLevel();
    expectLevelDoneBanner();
    EXPECT_TRUE(screenMatchesExpected()) << "level 1 of 2 ends as a level of the thirty does";
    EXPECT_EQ(readFile(progress), std::string(1, '\1'));

    // The second level, entered after the banner, drawn as its map says.
    ASSERT_TRUE(framesUntil([] { return play.levelDoneTick == 0; }));
    ASSERT_EQ(play.levelIndex, 1);
    frameAfter(FrameLength);
    const LevelsFileReading second = readLevelsFile(SmallLevel);
    ASSERT_EQ(second.error, "");
    Board map = second.levels[0].record.cells;
    expectBackground();
    expectRobot(Down, 5 * testing_support::Tile, 8 * testing_support::Tile);
    expectBoard(map, 5, 8);
    expectCountdown("009");
    EXPECT_TRUE(screenMatchesExpected()) << "the second level's first frame";
    EXPECT_EQ(at(map, 9, 7), 2) << "a marked wall's corner";
    EXPECT_EQ(at(map, 9, 9), 3);

    // The last level of the file: the game's end, then the file's first level again.
    playMoves("R");
    frameAfter(FrameLength);
    expectStandingLevel();
    expectGameFinishedBanner();
    EXPECT_TRUE(screenMatchesExpected()) << "the file's last level finishes the game";
    EXPECT_EQ(readFile(progress), std::string(1, '\0'));
    ASSERT_TRUE(framesUntil([] { return play.levelDoneTick == 0; }));
    EXPECT_EQ(play.levelIndex, 0);
    EXPECT_EQ(play.level.cells, LevelTable[0].cells);
    EXPECT_FALSE(std::filesystem::exists(ProgressPath)) << "the thirty's progress is never made";
}

}  // namespace
}  // namespace kulibrix
