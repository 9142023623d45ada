// Two copies of the real program in the same directory at once, as a double click on
// the menu entry starts them: both start with the one progress file, each save leaves
// one whole value (the last to save wins), and no copy removes or renames another's
// temporary. The steps are ordered by holding a copy at its temporary's creation, and
// left to the scheduler as well.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "creation_pause.h"
#include "subprocess.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::readFile;
using testing_support::writeFile;

const std::vector<std::string> DummyDrivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// The inode of the progress file the process has open; 0 while it has none.
ino_t openProgressFile(pid_t pid) {
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        const bool progress =
            target.ends_with("/data/password.ini") || target.ends_with("/data/password.ini (deleted)");
        struct stat status {};
        if (progress && stat(entry.path().c_str(), &status) == 0) {
            return status.st_ino;
        }
    }
    return 0;
}

// Waits until the copy has its progress file open: it is then up, its volume loaded.
ino_t waitForProgressFile(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const ino_t inode = openProgressFile(pid)) return inode;
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

// Everything in the directory and in its data/ but the game's own files and the sounds.
std::vector<std::string> leftovers(const fs::path& directory) {
    std::vector<std::string> found;
    for (const fs::path& place : {directory, directory / "data"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(place)) {
            const std::string name = entry.path().filename();
            if (name != "data" && name != "config" && name != "password.ini" && !name.starts_with("paused.")) {
                found.push_back(name);
            }
        }
    }
    return found;
}

class TwoCopiesTest : public ::testing::Test {
protected:
    Child start(const std::vector<std::string>& settings) {
        std::vector<std::string> all = DummyDrivers;
        all.insert(all.end(), settings.begin(), settings.end());
        return testing_support::startGame(directory.path(), all, true);
    }
    Child startHeldAt(const std::string& namePart) {
        return start(testing_support::pauseAtCreation(namePart, directory.path()));
    }
    Child startFree() { return start(testing_support::sanitizerEnvironment()); }

    // Ends a copy as the window's close would; it must end normally and say nothing.
    static void endNormally(Child& copy, const char* which) {
        kill(copy.pid, SIGTERM);
        EXPECT_EQ(testing_support::waitForExit(copy, 20s), 0) << which;
        EXPECT_EQ(testing_support::readAll(copy), "") << which;
        EXPECT_EQ(testing_support::readAllErrors(copy), "") << which;
    }

    // Both copies use the one file at data/password.ini, which holds 0.
    void expectOneProgressFile(pid_t first, pid_t second) {
        struct stat status {};
        ASSERT_EQ(stat((directory.path() / "data/password.ini").c_str(), &status), 0);
        EXPECT_EQ(openProgressFile(first), status.st_ino) << "the first copy's file is not the one in place";
        EXPECT_EQ(openProgressFile(second), status.st_ino) << "the second copy's file is not the one in place";
        EXPECT_EQ(readFile(directory.path() / "data/password.ini"), std::string(1, '\0'));
    }

    testing_support::ScopedWorkingDirectory directory;
};

// One copy is held once it has made its temporary; the other creates the file meanwhile.
TEST_F(TwoCopiesTest, AtAFirstStartBothUseTheFileTheFasterOneCreated) {
    Child held = startHeldAt("password.ini.new.");
    ASSERT_TRUE(testing_support::waitForPause(directory.path(), held.pid, 20s));
    Child other = startFree();
    ASSERT_NE(waitForProgressFile(other.pid), 0u);
    testing_support::releasePause(directory.path(), held.pid);
    ASSERT_NE(waitForProgressFile(held.pid), 0u);

    expectOneProgressFile(held.pid, other.pid);
    endNormally(held, "the held copy");
    endNormally(other, "the other copy");
    EXPECT_EQ(leftovers(directory.path()), std::vector<std::string>{});
}

TEST_F(TwoCopiesTest, AtAFirstStartAtTheSameMomentBothUseOneFile) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(directory.path() / "data/password.ini");
        Child first = startFree();
        Child second = startFree();
        ASSERT_NE(waitForProgressFile(first.pid), 0u);
        ASSERT_NE(waitForProgressFile(second.pid), 0u);
        expectOneProgressFile(first.pid, second.pid);
        endNormally(first, "the first copy");
        endNormally(second, "the second copy");
        EXPECT_EQ(leftovers(directory.path()), std::vector<std::string>{});
    }
}

// Two copies with volumes of their own (0x20 and 0x30) shut down together, each held
// once it has made its (still empty) temporary; they are let go one after the other,
// or the first is killed while held.
enum class Ending { OlderFirst, NewerFirst, OlderKilled };

const char* nameOf(Ending ending) {
    switch (ending) {
        case Ending::OlderFirst:
            return "OlderFirst";
        case Ending::NewerFirst:
            return "NewerFirst";
        case Ending::OlderKilled:
            return "OlderKilled";
    }
    return "?";
}

void PrintTo(Ending ending, std::ostream* out) { *out << nameOf(ending); }

class TwoSavesTest : public TwoCopiesTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(TwoSavesTest, EachLeavesItsWholeValueAndTheLastToSaveWins) {
    const Ending ending = GetParam();
    writeFile(directory.path() / "config", "\x20");
    Child older = startHeldAt("config.new.");
    ASSERT_NE(waitForProgressFile(older.pid), 0u);
    writeFile(directory.path() / "config", "\x30");
    Child newer = startHeldAt("config.new.");
    ASSERT_NE(waitForProgressFile(newer.pid), 0u);
    kill(older.pid, SIGTERM);
    kill(newer.pid, SIGTERM);
    ASSERT_TRUE(testing_support::waitForPause(directory.path(), older.pid, 20s));
    ASSERT_TRUE(testing_support::waitForPause(directory.path(), newer.pid, 20s));

    struct Step {
        Child* copy;
        const char* value;  // config afterwards
    };
    std::vector<Step> steps = {{&older, "\x20"}, {&newer, "\x30"}};
    if (ending == Ending::NewerFirst) std::swap(steps[0], steps[1]);
    if (ending == Ending::OlderKilled) {
        kill(older.pid, SIGKILL);
        testing_support::waitForExit(older, 20s);
        steps = {{&newer, "\x30"}};
    }
    for (const Step& step : steps) {
        testing_support::releasePause(directory.path(), step.copy->pid);
        EXPECT_EQ(testing_support::waitForExit(*step.copy, 20s), 0);
        EXPECT_EQ(testing_support::readAllErrors(*step.copy), "");
        EXPECT_EQ(readFile(directory.path() / "config"), step.value) << "once a copy has saved";
    }
    if (ending == Ending::OlderKilled) {
        // What the kill left is removed by the next start.
        ASSERT_EQ(leftovers(directory.path()),
                  std::vector<std::string>{"config.new." + std::to_string(older.pid)});
        Child next = startFree();
        ASSERT_NE(waitForProgressFile(next.pid), 0u);
        endNormally(next, "the next copy");
    }
    EXPECT_EQ(leftovers(directory.path()), std::vector<std::string>{});
}

// ---- A second copy in a PID namespace of its own (a container, a sandboxed launcher)
//
// There every process outside has no number, so a copy that judged temporaries by
// their makers' numbers took a live one for a dead copy's. The held copy's temporary
// must outlive the other copy's start-up, whose sweep meets it locked.

const std::vector<std::string> OwnPidNamespace = {"unshare", "-p", "-f", "--mount-proc"};

// The game that unshare started, as this namespace numbers it; 0 once the wait is over.
pid_t gameUnder(pid_t runner) {
    const std::string children =
        "/proc/" + std::to_string(runner) + "/task/" + std::to_string(runner) + "/children";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t game = 0;
        if (std::ifstream(children) >> game && game > 0) return game;
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

struct HeldFile {
    const char* name;
    const char* mark;  // the temporary the host's copy is held at
    friend void PrintTo(const HeldFile& c, std::ostream* out) { *out << c.name; }
};

class OtherNamespaceTest : public TwoCopiesTest, public ::testing::WithParamInterface<HeldFile> {
protected:
    void SetUp() override {
        if (std::system("unshare -p -f --mount-proc true >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "PID namespaces are refused here (unshare -p needs root or user namespaces)";
        }
    }
};

TEST_P(OtherNamespaceTest, ACopyThereLeavesTheHeldCopysTemporaryAlone) {
    const bool settings = std::string(GetParam().mark) == "config.new.";
    writeFile(directory.path() / "config", "\x20");
    Child held = startHeldAt(GetParam().mark);
    if (settings) {
        // Held in its shutdown, as it saves.
        ASSERT_NE(waitForProgressFile(held.pid), 0u);
        kill(held.pid, SIGTERM);
    }
    ASSERT_TRUE(testing_support::waitForPause(directory.path(), held.pid, 20s));
    const std::string temporary = (settings ? "config.new." : "password.ini.new.") + std::to_string(held.pid);

    std::vector<std::string> all = DummyDrivers;
    for (std::string& setting : testing_support::sanitizerEnvironment()) all.push_back(setting);
    Child other = testing_support::startGame(directory.path(), all, true, OwnPidNamespace);
    const pid_t otherGame = gameUnder(other.pid);
    ASSERT_GT(otherGame, 0);
    ASSERT_NE(waitForProgressFile(otherGame), 0u) << "the other copy is up: its sweep is done";
    EXPECT_EQ(leftovers(directory.path()), std::vector<std::string>{temporary}) << "the held copy's temporary";

    testing_support::releasePause(directory.path(), held.pid);
    if (settings) {
        EXPECT_EQ(testing_support::waitForExit(held, 20s), 0);
        EXPECT_EQ(testing_support::readAllErrors(held), "");
        EXPECT_EQ(readFile(directory.path() / "config"), "\x20") << "the held copy's save";
    } else {
        ASSERT_NE(waitForProgressFile(held.pid), 0u);
        expectOneProgressFile(held.pid, otherGame);
        endNormally(held, "the held copy");
    }
    kill(otherGame, SIGTERM);
    EXPECT_EQ(testing_support::waitForExit(other, 20s), 0) << "the other copy";
    EXPECT_EQ(testing_support::readAllErrors(other), "") << "the other copy";
    EXPECT_EQ(leftovers(directory.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, OtherNamespaceTest,
                         ::testing::Values(HeldFile{"ProgressAtAFirstStart", "password.ini.new."},
                                           HeldFile{"SettingsAtShutdown", "config.new."}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Endings, TwoSavesTest,
                         ::testing::Values(Ending::OlderFirst, Ending::NewerFirst, Ending::OlderKilled),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_F(TwoCopiesTest, SavingAtTheSameMomentLeavesOneOfTheTwoValues) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        writeFile(directory.path() / "config", "\x20");
        Child older = startFree();
        ASSERT_NE(waitForProgressFile(older.pid), 0u);
        writeFile(directory.path() / "config", "\x30");
        Child newer = startFree();
        ASSERT_NE(waitForProgressFile(newer.pid), 0u);
        endNormally(older, "the older copy");
        endNormally(newer, "the newer copy");
        const std::string saved = readFile(directory.path() / "config");
        EXPECT_TRUE(saved == "\x20" || saved == "\x30") << "config holds " << saved.size() << " bytes";
        EXPECT_EQ(leftovers(directory.path()), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kulibrix
