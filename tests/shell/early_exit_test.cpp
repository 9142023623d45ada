// The early exits of start-up: each says why in one line and leaves things as the
// game found them (SDL quit, so the display or the terminal is given back, and the
// mixer at its own volume), writing no settings.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_oss_mixer.h"
#include "persist/master_volume.h"
#include "shell/app.h"
#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using namespace std::chrono_literals;
using testing_support::ScopedWorkingDirectory;

// The low byte and the byte above it both hold 33, giving 0x2121 or 8481. OSS packs the left level
// into the low byte and the right into the next.
constexpr std::int32_t PlayersVolume = 33 | 33 << 8;
constexpr const char* CannotShow = "Kulibrix: cannot show the game: ";

// Counts line ends, not lines: a result of 1 means one line closed by a newline, and text without
// a final newline counts one less.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// ---- In the game's own process, with the recording mixer

class EarlyExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mixer record is one object for the whole process, so each test begins from a reset
        // one, set to the volume the player is taken to have chosen.
        fake_mixer::reset();
        fake_mixer::mixer.deviceVolume = PlayersVolume;
    }
    void TearDown() override {
        // The environment outlives the test, so a driver name replaced in one test would otherwise
        // stay for the next start-up in this process.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Quit();
    }
    ScopedWorkingDirectory workingDirectory;
};

TEST_F(EarlyExitTest, WithoutAnAudioDeviceSDLQuitsAndTheMixerGetsItsVolumeBack) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStdout();
    SDL_Surface* screen = startUp();
    const std::string said = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(screen, nullptr);
    // A search backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(said.rfind("Unable to initialize audio: ", 0), 0u) << said;
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "SDL has quit";
    // Without a recorded write, the volume check below would also pass for a game that never
    // touched the mixer.
    ASSERT_FALSE(fake_mixer::mixer.writes.empty());
    EXPECT_EQ(fake_mixer::mixer.deviceVolume, PlayersVolume) << "the game's level was taken back";
    EXPECT_EQ(fake_mixer::mixer.closes, 1);
    EXPECT_FALSE(std::filesystem::exists("config"));
}

TEST_F(EarlyExitTest, ATextModeVideoDriverIsRefusedBeforeTheMixerIsTouched) {
    setenv("SDL_VIDEODRIVER", "caca", 1);
    setenv("CACA_DRIVER", "null", 1);  // the text library draws nowhere
    char driver[32] = "";
    // SDL may be built without this driver, so a trial start asks for its name first. SDL_Quit
    // then follows in both cases, so that startUp begins with SDL down.
    const bool hasCaca = SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_VideoDriverName(driver, sizeof driver) != nullptr &&
                         std::string(driver) == "caca";
    SDL_Quit();
    if (!hasCaca) GTEST_SKIP() << "this SDL has no caca driver";

    ::testing::internal::CaptureStderr();
    SDL_Surface* screen = startUp();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // TearDown puts back only the two SDL variables, so this one is removed here, ahead of the
    // checks.
    unsetenv("CACA_DRIVER");

    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(said, std::string(CannotShow) + "the video driver caca draws text only\n");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    EXPECT_TRUE(fake_mixer::mixer.writes.empty());
    EXPECT_FALSE(std::filesystem::exists("config"));
}

// ---- The real program

TEST(EarlyExitProgramTest, ATextModeDriverGivesTheTerminalBackAndExitsWithStatusOne) {
    ScopedWorkingDirectory directory;
    auto game = testing_support::startGame(
        directory.path(),
        testing_support::withSanitizerSettings(
            {"SDL_VIDEODRIVER=caca", "CACA_DRIVER=ncurses", "TERM=xterm", "SDL_AUDIODRIVER=dummy"}),
        true);
    ASSERT_GT(game.pid, 0);
    // Both streams are read before the wait, since a program whose output nobody takes can block
    // while writing and never reach its exit.
    const std::string drawn = testing_support::readAll(game);
    const std::string said = testing_support::readAllErrors(game);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 1);
    EXPECT_EQ(said.rfind(CannotShow, 0), 0u) << said;
    EXPECT_EQ(lineCount(said), 1) << said;
    // Where the text library took the terminal to its second screen, it is back on the first.
    const std::size_t entered = drawn.rfind("\x1b[?1049h");
    // The search starts from the last switch to the second screen, so a return that came before it
    // does not count.
    if (entered != std::string::npos) {
        EXPECT_NE(drawn.find("\x1b[?1049l", entered), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "config"));
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "data/password.ini"));
}

TEST(EarlyExitProgramTest, WithoutAVideoDriverItSaysWhyOnStandardError) {
    ScopedWorkingDirectory directory;
    auto game = testing_support::startGame(
        directory.path(),
        testing_support::withSanitizerSettings({"SDL_VIDEODRIVER=no-such-driver", "SDL_AUDIODRIVER=dummy"}), true);
    ASSERT_GT(game.pid, 0);
    EXPECT_EQ(testing_support::readAll(game), "");
    const std::string said = testing_support::readAllErrors(game);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 1);
    EXPECT_EQ(said.rfind(CannotShow, 0), 0u) << said;
    // The prefix and the closing newline alone make exactly this length, so anything longer holds
    // at least one character of a reason.
    EXPECT_GT(said.size(), std::string(CannotShow).size() + 1) << "SDL's own text follows";
    EXPECT_EQ(lineCount(said), 1) << said;
}

}  // namespace
}  // namespace kulibrix
