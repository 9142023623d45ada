// SIGTERM and SIGINT, SIGHUP (the terminal that started the game closed) and SIGQUIT
// (Ctrl-\ in it) end the game at start-up, in play and during shutdown as a quit
// request does: through the normal shutdown, with the mixer given its volume back, the
// volume saved and status 0. Their handler does nothing a signal may not do.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "creation_pause.h"
#include "fake_oss_mixer.h"
#include "persist/master_volume.h"
#include "shell/app.h"
#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using namespace std::chrono_literals;
using testing_support::readFile;

struct QuitSignal {
    const char* name;
    int signal;
    friend void PrintTo(const QuitSignal& c, std::ostream* out) { *out << c.name; }
};

// ---- The real program

class QuitSignalProgramTest : public ::testing::Test {
protected:
    // The game started with the given extra settings, its sound going to a file.
    testing_support::Child start(std::vector<std::string> settings) {
        for (const std::string& setting : testing_support::soundToFile(directory.path() / "sound.raw")) {
            settings.push_back(setting);
        }
        settings.push_back("SDL_VIDEODRIVER=dummy");
        return testing_support::startGame(directory.path(), settings);
    }

    // How the game ended, and the files it leaves at a first start that was not played.
    void expectANormalEnd(testing_support::Child& game) {
        EXPECT_EQ(testing_support::waitForExit(game, 20s), 0);
        EXPECT_EQ(readFile(directory.path() / "data/password.ini"), std::string(1, '\0'));
        EXPECT_EQ(readFile(directory.path() / "config"), "\x46") << "the volume saved by the shutdown";
        EXPECT_EQ(testing_support::readAll(game), "");
    }

    testing_support::ScopedWorkingDirectory directory;
};

class QuitSignalInPlayTest : public QuitSignalProgramTest, public ::testing::WithParamInterface<QuitSignal> {};

TEST_P(QuitSignalInPlayTest, ItShutsDownNormallyAndKeepsItsFiles) {
    auto game = start(testing_support::sanitizerEnvironment());
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "sound.raw", 20s)) << "no audio device opened";
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "data/password.ini", 20s));
    std::this_thread::sleep_for(200ms);  // let the loop draw a few frames
    kill(game.pid, GetParam().signal);
    expectANormalEnd(game);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalInPlayTest,
                         ::testing::Values(QuitSignal{"Sigterm", SIGTERM}, QuitSignal{"Sigint", SIGINT},
                                           QuitSignal{"Sighup", SIGHUP}, QuitSignal{"Sigquit", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

// Held as it creates the progress file, after SDL has started and before the first frame.
TEST_F(QuitSignalProgramTest, SigquitAtStartUpEndsTheGameOnceItIsUp) {
    auto game = start(testing_support::pauseAtCreation("password.ini.new.", directory.path()));
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(testing_support::waitForPause(directory.path(), game.pid, 20s));
    kill(game.pid, SIGQUIT);
    testing_support::releasePause(directory.path(), game.pid);
    expectANormalEnd(game);
}

// Held as it creates the settings file's temporary, in the shutdown the first one began.
TEST_F(QuitSignalProgramTest, ASecondSigquitDuringShutdownChangesNothing) {
    auto game = start(testing_support::pauseAtCreation("config.new.", directory.path()));
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "data/password.ini", 20s));
    kill(game.pid, SIGQUIT);
    ASSERT_TRUE(testing_support::waitForPause(directory.path(), game.pid, 20s));
    kill(game.pid, SIGQUIT);
    testing_support::releasePause(directory.path(), game.pid);
    expectANormalEnd(game);
}

// ---- In the test's own process, against the recording mixer

constexpr std::int32_t PlayersVolume = 33 | 33 << 8;

bool raised = false;

// The mixer's first write is the game's level, set in the middle of start-up.
void raiseSigquitOnce() {
    if (raised) return;
    raised = true;
    raise(SIGQUIT);
}

enum class Moment { StartUp, Play };

class QuitSignalMixerTest : public ::testing::TestWithParam<Moment> {
protected:
    testing_support::ScopedWorkingDirectory workingDirectory;
};

TEST_P(QuitSignalMixerTest, SigquitGivesTheMixerItsVolumeBackAndSavesTheVolume) {
    const Moment moment = GetParam();
    const auto end = testing_support::runInChild(
        [moment] {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            fake_mixer::reset();
            fake_mixer::mixer.deviceVolume = PlayersVolume;
            if (moment == Moment::StartUp) fake_mixer::mixer.beforeWrite = raiseSigquitOnce;
            SDL_Surface* screen = startUp();
            ASSERT_NE(screen, nullptr);
            if (moment == Moment::Play) {
                for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(runMainLoopPass(screen));
                lowerMasterVolume();  // the player's change, 70 to 68, to be saved
                raiseSigquitOnce();
            }
            EXPECT_TRUE(raised);

            runMainLoop(screen);  // ends at the quit request the signal became
            shutDown(screen);

            EXPECT_EQ(fake_mixer::mixer.writes.back(), PlayersVolume) << "the mixer's last word";
            EXPECT_EQ(fake_mixer::mixer.deviceVolume, PlayersVolume);
            EXPECT_EQ(fake_mixer::mixer.closes, 1);
        },
        30s);
    EXPECT_TRUE(end.exited && end.status == 0) << "the game " << testing_support::describe(end);
    EXPECT_EQ(readFile("config"), moment == Moment::Play ? "\x44" : "\x46") << "the volume is saved";
}

// SDL 1.2's own handler for SIGTERM and SIGINT puts the quit request in the event queue
// from inside the signal, taking the queue's lock: a signal that lands while the main
// loop is releasing that lock hangs the game for good. The game's handler, for every
// quit signal, only marks the request, and the next pass of the main loop ends on it.
class QuitSignalMarkTest : public ::testing::TestWithParam<QuitSignal> {
protected:
    testing_support::ScopedWorkingDirectory workingDirectory;
};

TEST_P(QuitSignalMarkTest, TheSignalOnlyMarksTheRequestAndTheNextPassEnds) {
    const int signal = GetParam().signal;
    const auto end = testing_support::runInChild(
        [signal] {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            fake_mixer::reset();
            SDL_Surface* screen = startUp();
            ASSERT_NE(screen, nullptr);
            ASSERT_TRUE(runMainLoopPass(screen));
            raise(signal);
            SDL_Event event;
            EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK), 0)
                << "the signal's handler reached into SDL's event queue";
            EXPECT_FALSE(runMainLoopPass(screen)) << "the pass after the signal goes on";
            shutDown(screen);
        },
        30s);
    EXPECT_TRUE(end.exited && end.status == 0) << "the game " << testing_support::describe(end);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalMarkTest,
                         ::testing::Values(QuitSignal{"Sigterm", SIGTERM}, QuitSignal{"Sigint", SIGINT},
                                           QuitSignal{"Sighup", SIGHUP}, QuitSignal{"Sigquit", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Moments, QuitSignalMixerTest, ::testing::Values(Moment::StartUp, Moment::Play),
                         [](const auto& info) { return info.param == Moment::StartUp ? "StartUp" : "Play"; });

}  // namespace
}  // namespace kulibrix
