// The real program, run as a whole in a working directory of its own.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::withSanitizerSettings;

const std::vector<std::string> DummyDrivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

TEST(ProgramTest, EndedBySigtermItShutsDownAndKeepsItsFiles) {
    ScopedWorkingDirectory directory;
    auto game = testing_support::startGame(directory.path(), withSanitizerSettings(DummyDrivers));
    ASSERT_GT(game.pid, 0);
    // The progress file is created just before the first screen; by then SDL turns
    // SIGTERM into a quit request.
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "data/password.ini", 20s));
    std::this_thread::sleep_for(200ms);  // let the loop draw a few frames
    kill(game.pid, SIGTERM);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 0);
    EXPECT_EQ(readFile(directory.path() / "data/password.ini"), std::string(1, '\0'));
    EXPECT_EQ(readFile(directory.path() / "config"), "\x46");
    EXPECT_EQ(testing_support::readAll(game), "");
}

TEST(ProgramTest, WithoutAnAudioDeviceItSaysSoAndExitsWithStatusOne) {
    ScopedWorkingDirectory directory;
    auto game = testing_support::startGame(
        directory.path(), withSanitizerSettings({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no-such-driver"}));
    ASSERT_GT(game.pid, 0);
    const std::string said = testing_support::readAll(game);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 1);
    const std::string prefix = "Unable to initialize audio: ";
    ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
    EXPECT_GT(said.size(), prefix.size() + 1) << "SDL's own text follows";
    EXPECT_EQ(said.back(), '\n');
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "config"));
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "data/password.ini"));
}

TEST(ProgramTest, WithoutAVideoModeItExitsWithStatusOneAndWritesNothing) {
    ScopedWorkingDirectory directory;
    auto game = testing_support::startGame(
        directory.path(), withSanitizerSettings({"SDL_VIDEODRIVER=no-such-driver", "SDL_AUDIODRIVER=dummy"}));
    ASSERT_GT(game.pid, 0);
    EXPECT_EQ(testing_support::readAll(game), "");
    EXPECT_EQ(testing_support::waitForExit(game, 20s), 1);
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "config"));
}

}  // namespace
}  // namespace kulibrix
