// The real program ended by SIGHUP, as when the terminal that started it closes.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using namespace std::chrono_literals;
using testing_support::readFile;

TEST(HangUpTest, ItShutsDownAsOnSigtermAndKeepsItsFiles) {
    testing_support::ScopedWorkingDirectory directory;
    const auto sound = directory.path() / "sound.raw";
    std::vector<std::string> settings = testing_support::soundToFile(sound);
    settings.push_back("SDL_VIDEODRIVER=dummy");
    auto game = testing_support::startGame(directory.path(), testing_support::withSanitizerSettings(settings));
    ASSERT_GT(game.pid, 0);
    // Both files are awaited because a SIGHUP that comes before the program handles it would end
    // the process by the signal instead of with status 0.
    ASSERT_TRUE(testing_support::waitForFile(sound, 20s)) << "the game did not open its audio device";
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "data/password.ini", 20s));
    std::this_thread::sleep_for(200ms);  // let the loop draw a few frames
    kill(game.pid, SIGHUP);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 0);
    // The file must be exactly one zero byte. A plain "\0" literal would compare as an empty
    // string, hence the length given here.
    EXPECT_EQ(readFile(directory.path() / "data/password.ini"), std::string(1, '\0'));
    // 0x46 is 70, stored as a single raw byte and not as digits.
    EXPECT_EQ(readFile(directory.path() / "config"), "\x46") << "the volume saved by the shutdown";
    EXPECT_EQ(testing_support::readAll(game), "");
}

}  // namespace
}  // namespace kulibrix
