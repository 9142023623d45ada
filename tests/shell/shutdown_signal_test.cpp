// A signal that lands during shutdown, just after SDL_Quit has given SIGINT and
// SIGTERM their default action back: the shutdown still puts the mixer back, saves
// the volume and ends as a normal end does.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "child_run.h"
#include "fake_oss_mixer.h"
#include "persist/master_volume.h"
#include "shell/app.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using namespace std::chrono_literals;
using testing_support::readFile;

constexpr std::int32_t PlayersVolume = 33 | 33 << 8;

struct LandingSignal {
    const char* name;
    int signal;
    friend void PrintTo(const LandingSignal& c, std::ostream* out) { *out << c.name; }
};

int landing = 0;  // the signal to raise
bool raised = false;

// The mixer's first write once SDL has quit: the restore of the player's volume.
void raiseOnceSdlHasQuit() {
    if (raised || SDL_WasInit(SDL_INIT_EVERYTHING) != 0) return;
    raised = true;
    raise(landing);
}

class ShutdownSignalTest : public ::testing::TestWithParam<LandingSignal> {
protected:
    testing_support::ScopedWorkingDirectory workingDirectory;
};

TEST_P(ShutdownSignalTest, ChangesNothingWrittenAndTheGameEndsNormally) {
    const auto end = testing_support::runInChild(
        [] {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            fake_mixer::reset();
            fake_mixer::mixer.deviceVolume = PlayersVolume;
            landing = GetParam().signal;
            SDL_Surface* screen = startUp();
            ASSERT_NE(screen, nullptr);
            lowerMasterVolume();  // the player's change, 70 to 68, to be saved
            fake_mixer::mixer.beforeWrite = raiseOnceSdlHasQuit;

            shutDown(screen);

            EXPECT_TRUE(raised);
            EXPECT_EQ(fake_mixer::mixer.deviceVolume, PlayersVolume) << "the mixer has the player's volume back";
            EXPECT_EQ(fake_mixer::mixer.closes, 1);
        },
        60s);
    EXPECT_TRUE(end.exited && end.status == 0) << "the shutdown " << testing_support::describe(end);
    EXPECT_EQ(readFile("config"), "\x44") << "the volume change is saved";
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownSignalTest,
                         ::testing::Values(LandingSignal{"Sigterm", SIGTERM}, LandingSignal{"Sigint", SIGINT},
                                           LandingSignal{"Sighup", SIGHUP}, LandingSignal{"Sigquit", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kulibrix
