// The real program, run as a whole in a working directory of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// Started as `kulibrix 2>&1 | head -1` after head has gone: the lines the game has to
// say (a sound it refuses, a progress file it cannot create) are lost, nothing else.
TEST(ProgramTest, WithStandardErrorAClosedPipeItSaysNothingAndEndsNormally) {
    ScopedWorkingDirectory directory;
    std::string sound = readFile(std::filesystem::path(KULIBRIX_SOURCE_DIR) / "data/ball.wav");
    ASSERT_GT(sound.size(), 24u);
    sound[22] = sound[23] = '\0';  // no channels
    testing_support::writeFile(directory.path() / "data/ball.wav", sound);
    std::filesystem::create_directory(directory.path() / "data/password.ini");
    const std::filesystem::path up = directory.path() / "sound.raw";
    std::vector<std::string> settings = testing_support::soundToFile(up);
    settings.emplace_back("SDL_VIDEODRIVER=dummy");
    auto game = testing_support::startGame(directory.path(), withSanitizerSettings(settings), true);
    ASSERT_GT(game.pid, 0);
    close(game.stderrPipe);
    game.stderrPipe = -1;

    ASSERT_TRUE(testing_support::waitForFile(up, 20s)) << "no audio device opened";
    std::this_thread::sleep_for(300ms);  // past the sounds and the progress file, into the frames
    kill(game.pid, SIGTERM);
    EXPECT_EQ(testing_support::waitForExit(game, 20s), 0) << "-1: ended by a signal";
    EXPECT_EQ(readFile(directory.path() / "config"), "\x46") << "the volume saved by the shutdown";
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

// Under strace: every rename or link the game makes is followed by a sync of the
// directory that holds the new name, before anything else is renamed or linked.
TEST(ProgramTest, EveryRenameIsFollowedByASyncOfItsDirectory) {
    if (std::system("strace -qq -o /dev/null true 2>/dev/null") != 0) GTEST_SKIP() << "strace cannot trace here";
    ScopedWorkingDirectory directory;
    const std::filesystem::path log = directory.path() / "strace.log";
    // LeakSanitizer stops the game's threads with ptrace of its own, which strace holds.
    std::vector<std::string> settings = DummyDrivers;
    for (std::string& setting : testing_support::sanitizerEnvironment("detect_leaks=0"))
        settings.push_back(setting);
    auto game = testing_support::startGame(directory.path(), settings, false,
                                           {"strace", "-f", "-qq", "-y", "-o", log.string(), "-e",
                                            "trace=rename,renameat,renameat2,link,linkat,fsync,fdatasync"});
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(testing_support::waitForFile(directory.path() / "data/password.ini", 30s));
    // The game is strace's child. The progress file is created just before the first
    // screen; by then SDL turns the game's SIGTERM into a quit request.
    pid_t traced = -1;
    std::ifstream(("/proc/" + std::to_string(game.pid) + "/task/" + std::to_string(game.pid) + "/children")) >>
        traced;
    ASSERT_GT(traced, 0);
    kill(traced, SIGTERM);
    EXPECT_EQ(testing_support::waitForExit(game, 30s), 0);

    std::ifstream lines(log);
    std::string line;
    std::vector<std::string> renames;  // each name renamed or linked to
    std::string awaited;               // the directory the last rename waits to see synced
    while (std::getline(lines, line)) {
        const bool succeeded = line.size() > 4 && line.compare(line.size() - 4, 4, " = 0") == 0;
        if (!succeeded) continue;
        if (line.find(" rename") != std::string::npos || line.find(" link") != std::string::npos) {
            // The name renamed to is the call's last quoted argument.
            const std::size_t close = line.rfind('"');
            const std::size_t open = line.rfind('"', close - 1);
            const std::string to = line.substr(open + 1, close - open - 1);
            EXPECT_EQ(awaited, "") << "renamed again before " << awaited << " was synced: " << line;
            awaited = std::filesystem::canonical((directory.path() / to).parent_path()).string();
            renames.push_back(to);
        } else if (line.find(" fsync(") != std::string::npos || line.find(" fdatasync(") != std::string::npos) {
            const std::size_t open = line.find('<');
            const std::size_t close = line.find('>', open);
            if (open != std::string::npos && line.substr(open + 1, close - open - 1) == awaited) awaited.clear();
        }
    }
    EXPECT_EQ(awaited, "") << "the last rename's directory was never synced";
    EXPECT_EQ(renames, (std::vector<std::string>{"data/password.ini", "config"}))
        << "the progress file linked in at the start, the settings saved at the end; strace saw:\n"
        << readFile(log);
    EXPECT_EQ(readFile(directory.path() / "config"), "\x46");
}

}  // namespace
}  // namespace kulibrix
