// The early exits of start-up: each says why in one line and leaves things as the
// game found them (SDL quit, so the display or the terminal is given back, and the
// mixer at its own volume), writing no settings.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_oss_mixer.h"
#include "persist/master_volume.h"
#include "shell/app.h"
#include "shell/video_driver.h"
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
    const bool hasCaca = SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_VideoDriverName(driver, sizeof driver) != nullptr &&
                         std::string(driver) == "caca";
    SDL_Quit();
    if (!hasCaca) GTEST_SKIP() << "this SDL has no caca driver";

    ::testing::internal::CaptureStderr();
    SDL_Surface* screen = startUp();
    const std::string said = ::testing::internal::GetCapturedStderr();
    unsetenv("CACA_DRIVER");

    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(said,
              std::string(CannotShow) + "the video driver caca draws text only; " + VideoDriverAdvice + "\n");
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

// Without a display SDL falls back to what no one sees: sdl12-compat to SDL 2's
// off-screen driver, classic SDL 1.2 to its text driver, whose library ends the program
// when it finds no terminal. Either way the game's own line comes last.
TEST(EarlyExitProgramTest, WithNoDisplayItStopsAtOnceWithItsOwnLine) {
    ScopedWorkingDirectory directory;
    // putenv with a bare name unsets the variable in the child.
    std::vector<std::string> settings = {"SDL_VIDEODRIVER",
                                         "DISPLAY",
                                         "WAYLAND_DISPLAY",
                                         "TERM",
                                         "XDG_RUNTIME_DIR=" + directory.path().string(),
                                         "SDL_AUDIODRIVER=dummy"};
    // The text library's exit leaves SDL's allocations behind; no leak is the game's.
    for (std::string& setting : testing_support::sanitizerEnvironment("detect_leaks=0")) {
        settings.push_back(std::move(setting));
    }
    auto game = testing_support::startGame(directory.path(), settings, true);
    ASSERT_GT(game.pid, 0);
    testing_support::readAll(game);
    const std::string said = testing_support::readAllErrors(game);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 1);
    ASSERT_FALSE(said.empty());
    ASSERT_EQ(said.back(), '\n');
    const std::size_t lastLine = said.rfind('\n', said.size() - 2) + 1;  // 0 when there is one line
    const std::string ownLine = said.substr(lastLine);
    EXPECT_EQ(ownLine.rfind(CannotShow, 0), 0u) << said;
    EXPECT_NE(ownLine.find(std::string(VideoDriverAdvice) + "\n"), std::string::npos) << said;
    if (SDL_Linked_Version()->patch >= 50) {
        EXPECT_EQ(said, std::string(CannotShow) + "the video driver offscreen shows the game to no one; " +
                            VideoDriverAdvice + "\n");
    } else {
        EXPECT_NE(ownLine.find("the video driver caca ended the game as it started"), std::string::npos) << said;
    }
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "config"));
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "data/password.ini"));
}

// A screenless driver that the player asked for by name is theirs to have.
TEST(EarlyExitProgramTest, AnOffScreenDriverChosenByNameIsKept) {
    if (SDL_Linked_Version()->patch < 50) GTEST_SKIP() << "classic SDL 1.2 has no off-screen driver";
    ScopedWorkingDirectory directory;
    std::vector<std::string> settings = {"SDL_VIDEODRIVER=offscreen", "DISPLAY", "WAYLAND_DISPLAY",
                                         "SDL_AUDIODRIVER=dummy"};
    // SDL 2's off-screen windows are drawn by Mesa, whose code generator deadlocks the
    // sanitizers' full unwinding of each allocation: quick stacks here (the leak
    // checker's options, set last, win over the others), and no leak check, whose
    // suppressions need the full ones.
    for (std::string& setting : testing_support::sanitizerEnvironment()) settings.push_back(std::move(setting));
    settings.push_back("LSAN_OPTIONS=fast_unwind_on_malloc=1:detect_leaks=0");
    auto game = testing_support::startGame(directory.path(), settings, true);
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "data/password.ini", 20s));
    kill(game.pid, SIGTERM);

    EXPECT_EQ(testing_support::waitForExit(game, 20s), 0);
    EXPECT_EQ(testing_support::readAll(game), "");
    EXPECT_EQ(testing_support::readAllErrors(game).find(CannotShow), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(directory.path() / "config"));
}

}  // namespace
}  // namespace kulibrix
