#include "frame_watch.h"

#include "persist/master_volume.h"
#include "persist/progress_file.h"
#include "play/board_rules.h"
#include "play/level_table.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "temp_dir.h"

namespace kulibrix::soak {

namespace {

constexpr const char* ColourNames[BallColourCount] = {"red", "blue", "green", "purple"};
constexpr const char* ProgressFile = "data/password.ini";

std::string levelName() { return "level " + std::to_string(play.level.levelNumber); }

}  // namespace

std::string FrameWatch::afterFrame(SoakTally& tally) {
    const int state = static_cast<int>(screenState);
    // Must come before the tallies, which use the state as an array index.
    if (state < 0 || state >= ScreenStateCount) return "the screen state is " + std::to_string(state);
    ++tally.framesIn[static_cast<std::size_t>(state)];
    if (screenState != previousState_) ++tally.entriesOf[static_cast<std::size_t>(state)];
    previousState_ = screenState;

    // Read back through the game's own stream: every access seeks, so this is the disk.
    const int stored = readProgress();
    if (stored < 0 || stored >= LevelCount) return "the progress file holds " + std::to_string(stored);
    if (MasterVolume > MaximumMasterVolume || MasterVolume % MasterVolumeStep != 0) {
        return "the master volume is " + std::to_string(MasterVolume);
    }

    if (screenState != ScreenState::Play) {
        // Makes the next frame in Play count as a level entry, even if index and start tick happen
        // to match the old ones.
        inLevel_ = false;
        return {};
    }
    if (!play_screen::picturesReady()) return "the play screen holds no pictures";
    return checkLevel(tally);
}

std::string FrameWatch::checkLevel(SoakTally& tally) {
    if (play.levelIndex < 0 || play.levelIndex >= LevelCount) {
        return "the level index is " + std::to_string(play.levelIndex);
    }
    // A level entered on the same tick as the one before cannot be told apart, but it
    // cannot have lost a ball either: that takes a step of 301 ms.
    const bool entered = !inLevel_ || play.levelIndex != levelIndex_ || play.levelStartTick != levelStartTick_;
    if (entered) {
        ++tally.levelEntries;
        if (play.level.cells != LevelTable[static_cast<std::size_t>(play.levelIndex)].cells) {
            return levelName() + " began with a board other than its record's";
        }
        timeUpTick_ = 0;
        levelDoneTick_ = 0;
    }

    std::array<int, BallColourCount> balls{};
    for (const Cell cell : play.level.cells) {
        if (cell != EmptyCell && cell > ShrunkBall)
            return levelName() + " has a cell holding " + std::to_string(cell);
        if (rules::isBall(cell)) ++balls[static_cast<std::size_t>(cell - RedBall)];
    }
    if (play.level.playerX >= BoardColumns || play.level.playerY >= BoardRows) {
        return "the robot stands outside the board at (" + std::to_string(play.level.playerX) + ", " +
               std::to_string(play.level.playerY) + ") in " + levelName();
    }
    if (rules::isWall(at(play.level.cells, play.level.playerX, play.level.playerY))) {
        return "the robot stands on a wall at (" + std::to_string(play.level.playerX) + ", " +
               std::to_string(play.level.playerY) + ") in " + levelName();
    }
    for (std::size_t colour = 0; colour < BallColourCount && !entered; ++colour) {
        if (balls[colour] > ballsOf_[colour]) {
            return levelName() + " gained a " + ColourNames[colour] +
                   " ball: " + std::to_string(ballsOf_[colour]) + " -> " + std::to_string(balls[colour]);
        }
    }

    if (play.timeUpTick != 0 && timeUpTick_ == 0) ++tally.timeUps;
    if (play.levelDoneTick != 0 && levelDoneTick_ == 0) {
        ++tally.completions;
        if (play.level.levelNumber == FinalLevelNumber) ++tally.gamesFinished;
        // The completion is on disk at once, as the one byte naming the next level.
        const std::string expected(1, static_cast<char>((play.levelIndex + 1) % LevelCount));
        const std::string onDisk = testing_support::readFile(ProgressFile);
        if (onDisk != expected) {
            return "after completing " + levelName() + " the progress file holds " +
                   std::to_string(onDisk.size()) + " bytes, first " +
                   (onDisk.empty() ? std::string("none") : std::to_string(static_cast<unsigned char>(onDisk[0])));
        }
    }

    inLevel_ = true;
    levelIndex_ = play.levelIndex;
    levelStartTick_ = play.levelStartTick;
    timeUpTick_ = play.timeUpTick;
    levelDoneTick_ = play.levelDoneTick;
    ballsOf_ = balls;
    return {};
}

}  // namespace kulibrix::soak
