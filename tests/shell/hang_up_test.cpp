// The real program ended by SIGHUP, as when the terminal that started it closes.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using namespace std::chrono_literals;
using testing_support::readFile;

TEST(HangUpTest, ItShutsDownAsOnSigtermAndKeepsItsFiles) {
    testing_support::ScopedWorkingDirectory directory;
    auto game = testing_support::startGame(
        directory.path(), testing_support::withSanitizerSettings({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}));
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(testing_support::waitForHandler(game, SIGHUP, 20s));
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "data/password.ini", 20s));
    std::this_thread::sleep_for(200ms);  // let the loop draw a few frames
    kill(game.pid, SIGHUP);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 0);
    EXPECT_EQ(readFile(directory.path() / "data/password.ini"), std::string(1, '\0'));
    EXPECT_EQ(readFile(directory.path() / "config"), "\x46") << "the volume saved by the shutdown";
    EXPECT_EQ(testing_support::readAll(game), "");
}

}  // namespace
}  // namespace kulibrix
