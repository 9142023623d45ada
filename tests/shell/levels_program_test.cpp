// The real program's command line, and a levels file given to it: a faulty one is
// refused in one line before anything starts, a good one keeps its progress apart.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::withSanitizerSettings;
using testing_support::writeFile;

const std::vector<std::string> DummyDrivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// A good level of two blue balls, as text.
std::string goodLevel() {
    std::string text = "Time: 30\n";
    for (int row = 0; row < 15; ++row) text += row == 7 ? "....#BB...*...#.....\n" : "....................\n";
    return text;
}

std::set<std::string> everythingBelow(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) names.insert(entry.path().string());
    return names;
}

struct GameRun {
    int status;
    std::string out;
    std::string errors;
};

GameRun runProgram(const fs::path& directory, const std::vector<std::string>& arguments) {
    auto game = testing_support::startGame(directory, withSanitizerSettings(DummyDrivers), true, {}, arguments);
    GameRun run{};
    run.out = testing_support::readAll(game);
    run.errors = testing_support::readAllErrors(game);
    run.status = testing_support::waitForExit(game, 20s);
    return run;
}

TEST(LevelsProgramTest, AnswersHelpAndVersionAndRefusesOtherArgumentsWithStatusTwo) {
    ScopedWorkingDirectory directory;
    const GameRun help = runProgram(directory.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: kulibrix [--levels FILE]\n", 0), 0u) << help.out;
    const GameRun version = runProgram(directory.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kulibrix 0.2\n");
    const GameRun refused = runProgram(directory.path(), {"--level", "x"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.errors, "kulibrix: unknown argument '--level'; try kulibrix --help\n");
    EXPECT_EQ(everythingBelow(directory.path()), (std::set<std::string>{(directory.path() / "data").string()}));
}

struct FaultyFile {
    const char* what;
    std::function<void(const fs::path&)> make;  // puts the file at the path
    std::string said;                           // after "kulibrix: PATH"
};

TEST(LevelsProgramTest, AFaultyFileIsRefusedWholeInOneLineAndNothingIsCreated) {
    ScopedWorkingDirectory directory(false);
    const fs::path given = fs::path(::testing::TempDir()) / ("levels-given-" + std::to_string(getpid()));
    fs::remove_all(given);
    fs::create_directories(given);
    std::string shortRow = goodLevel();
    shortRow.replace(shortRow.find("....#BB"), 1, "");
    std::vector<FaultyFile> cases = {
        {"a row of 19 characters", [&](const fs::path& p) { writeFile(p, shortRow); },
         ":9: a map row of 19 characters; a row has 20"},
        {"a second level with two robots",
         [](const fs::path& p) {
             std::string second = goodLevel();
             second.replace(second.find("#BB.."), 5, "#BB*.");
             writeFile(p, goodLevel() + "\n" + second);
         },
         ":26: a second robot '*'; the first is on line 26"},
        {"binary",
         [](const fs::path& p) {
             writeFile(p, std::string("\x7f"
                                      "ELF\2\1\1\0",
                                      8));
         },
         ":1: a NUL byte: this is not a text file"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, ": is a directory, not a levels file"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         ": is not a plain file (a FIFO, a device or a socket)"},
        {"a link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         ": Too many levels of symbolic links"},
        {"a missing file", [](const fs::path&) {}, ": No such file or directory"},
        {"a file too large", [](const fs::path& p) { writeFile(p, std::string(70000, '\n')); },
         ": a file larger than 64 KiB (65536 bytes)"},
    };
    // Permissions mean nothing to root, who reads every file.
    if (geteuid() != 0) {
        cases.push_back({"an unreadable file",
                         [](const fs::path& p) {
                             writeFile(p, goodLevel());
                             fs::permissions(p, fs::perms::none);
                         },
                         ": Permission denied"});
    }
    int n = 0;
    for (const FaultyFile& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = given / ("case" + std::to_string(++n) + ".kulibrix-levels");
        c.make(file);
        const GameRun run = runProgram(directory.path(), {"--levels", file.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.errors, "kulibrix: " + file.string() + c.said + "\n");
        EXPECT_TRUE(fs::is_empty(directory.path())) << "nothing made in the player's directory";
    }
    fs::remove_all(given);
}

TEST(LevelsProgramTest, AGoodFileKeepsItsProgressInAFolderOfItsOwn) {
    ScopedWorkingDirectory directory;
    const std::string level = goodLevel();
    writeFile("mine.kulibrix-levels", level);
    auto game = testing_support::startGame(directory.path(), withSanitizerSettings(DummyDrivers), false, {},
                                           {"--levels", "mine.kulibrix-levels"});
    ASSERT_GT(game.pid, 0);
    // The folder's name is the file's SHA-256, as sha256sum gives it.
    const fs::path progress =
        directory.path() / "levels/f78159a5b988b7a7ead6a8a6794dd85a134541a693cc0a68b43a06fd7f501a3e/password.ini";
    const bool made = testing_support::waitForFile(progress, 20s);
    kill(game.pid, SIGTERM);
    EXPECT_EQ(testing_support::waitForExit(game, 20s), 0);
    ASSERT_TRUE(made) << "made instead: " << [&] {
        std::string names;
        for (const std::string& name : everythingBelow(directory.path())) names += name + " ";
        return names;
    }();
    EXPECT_EQ(readFile(progress), std::string(1, '\0'));
    EXPECT_FALSE(fs::exists(directory.path() / "data/password.ini"));
    EXPECT_EQ(readFile(directory.path() / "config"), "\x46")
        << "the volume is the player's one setting everywhere";
}

}  // namespace
}  // namespace kulibrix
