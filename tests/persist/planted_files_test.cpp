// What other programs of the player's may leave at the names the game uses: links,
// directories, FIFOs and stale temporary files. The game writes only its own two
// files, never through a link, and never waits on what it opens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "child_run.h"
#include "fake_oss_mixer.h"
#include "persist/durable_write.h"
#include "persist/master_volume.h"
#include "persist/progress_file.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::writeFile;

// Both names are relative, so they reach the test's own files only while the scoped working
// directory is current.
constexpr const char* SettingsFile = "config";
constexpr const char* ProgressFile = "data/password.ini";
// Another file of the player's: 39 bytes that must survive byte for byte.
const std::string PlayersBytes = "the player's notes, not the game's own\n";

// Counts newline characters, so a last line without one would not be counted.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class PlantedFilesTest : public ::testing::Test {
protected:
    void SetUp() override { fake_mixer::reset(); }
    // Several tests leave the progress file open, and a failed ASSERT can end one early. Closing
    // it here keeps the open file from leaking into the next test.
    void TearDown() override { closeProgressFile(); }

    // A settings save from a stored 0x20, raised once to 0x22.
    static void saveRaisedVolume() {
        // The three calls belong together: the start loads 32, the key changes the level in memory
        // to 34, and the shutdown stores it by way of config.new.
        writeFile(SettingsFile, "\x20");
        initMasterVolume();
        raiseMasterVolume();
        shutdownMasterVolume();
    }

    // Built without the false that the other fixtures pass. The tests here rely on data/ being
    // there already, since neither mkfifo nor create_symlink makes a parent directory.
    testing_support::ScopedWorkingDirectory workingDirectory;
};

// ---- A link planted at a temporary name is removed, never written through

enum class Target { File, Nowhere, Directory };

struct PlantedLink {
    const char* name;
    bool settings;  // at config's temporary before a save; otherwise at data/password.ini's before a first start
    Target target;
    friend void PrintTo(const PlantedLink& c, std::ostream* out) { *out << c.name; }
};

class PlantedLinkTest : public PlantedFilesTest, public ::testing::WithParamInterface<PlantedLink> {};

TEST_P(PlantedLinkTest, IsReplacedAndItsTargetLeftAsItWas) {
    const PlantedLink& c = GetParam();
    const fs::path target = workingDirectory.path() / "elsewhere";
    if (c.target == Target::File) writeFile(target, PlayersBytes);
    if (c.target == Target::Directory) fs::create_directory(target);
    const std::string temporary = temporaryFor(c.settings ? SettingsFile : ProgressFile);
    fs::create_symlink(target, temporary);

    ::testing::internal::CaptureStderr();
    if (c.settings) {
        saveRaisedVolume();
    } else {
        openProgressFile();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const char* stored = c.settings ? SettingsFile : ProgressFile;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stored))) << stored << " is a plain file, not a link";
    EXPECT_EQ(readFile(stored), c.settings ? "\x22" : std::string(1, '\0'));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    switch (c.target) {
        case Target::File:
            EXPECT_EQ(readFile(target), PlayersBytes);
            break;
        case Target::Nowhere:
            EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "the link's target was created";
            break;
        case Target::Directory:
            EXPECT_TRUE(fs::is_directory(target));
            EXPECT_TRUE(fs::is_empty(target));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedLinkTest,
                         ::testing::Values(PlantedLink{"SettingsToAFile", true, Target::File},
                                           PlantedLink{"SettingsToNowhere", true, Target::Nowhere},
                                           PlantedLink{"SettingsToADirectory", true, Target::Directory},
                                           PlantedLink{"ProgressToAFile", false, Target::File},
                                           PlantedLink{"ProgressToNowhere", false, Target::Nowhere},
                                           PlantedLink{"ProgressToADirectory", false, Target::Directory}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Leftovers at the temporary names

// A copy of the game that has ended, and one that is still running (this test's parent).
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A running copy holds its temporary's lock: here the test holds it, through an open
// file description of its own, as a copy in another PID namespace would.
class HeldLock {
public:
    explicit HeldLock(const std::string& name) : descriptor_(open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_GE(descriptor_, 0) << name;
        EXPECT_EQ(flock(descriptor_, LOCK_EX | LOCK_NB), 0) << name;
    }
    ~HeldLock() { close(descriptor_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int descriptor_;
};

struct Leftovers {
    const char* name;
    bool settings;
    friend void PrintTo(const Leftovers& c, std::ostream* out) { *out << c.name; }
};

class LeftoverTemporaryTest : public PlantedFilesTest, public ::testing::WithParamInterface<Leftovers> {
protected:
    // The progress file opened, or a settings save, with what the sweep left reported.
    void sweep() {
        if (GetParam().settings) {
            saveRaisedVolume();
            EXPECT_EQ(readFile(SettingsFile), "\x22");
        } else {
            openProgressFile();
            EXPECT_EQ(readProgress(), 9);
        }
    }
};

// A kill leaves a copy's temporary behind; the next start (for the progress file) or
// save (for the settings) removes it, and the fixed name of earlier releases, but never
// a file whose lock a running copy holds, whatever number its name carries.
TEST_P(LeftoverTemporaryTest, OnlyThoseWhoseLockIsFreeAreRemoved) {
    const std::string file = GetParam().settings ? SettingsFile : ProgressFile;
    writeFile(ProgressFile, "\x09");
    const std::string ended = file + ".new." + std::to_string(endedProcess());
    const std::string running = file + ".new." + std::to_string(getppid());
    const std::string runningElsewhere = file + ".new.1";  // a copy numbered 1 in its own PID namespace
    const std::string earlier = file + ".new";
    const std::string notOurs = file + ".new.notes";
    for (const std::string& name : {ended, running, runningElsewhere, earlier, notOurs}) writeFile(name, "\x03");
    const HeldLock runningLock(running);
    const HeldLock elsewhereLock(runningElsewhere);

    sweep();
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_EQ(readFile(running), "\x03");
    EXPECT_EQ(readFile(runningElsewhere), "\x03");
    EXPECT_EQ(readFile(notOurs), "\x03");
    EXPECT_EQ(readFile(ProgressFile), "\x09");
}

// The fixed name of earlier releases goes only as a plain file: a link there stays, and
// its target with it.
TEST_P(LeftoverTemporaryTest, AnEarlierReleasesNameThatIsNoPlainFileStays) {
    const std::string file = GetParam().settings ? SettingsFile : ProgressFile;
    writeFile(ProgressFile, "\x09");
    writeFile("elsewhere", PlayersBytes);
    fs::create_symlink(fs::absolute("elsewhere"), file + ".new");

    sweep();
    EXPECT_TRUE(fs::is_symlink(file + ".new"));
    EXPECT_EQ(readFile("elsewhere"), PlayersBytes);
}

INSTANTIATE_TEST_SUITE_P(Files, LeftoverTemporaryTest,
                         ::testing::Values(Leftovers{"Progress", false}, Leftovers{"Settings", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockedTemporary {
    const char* name;
    bool settings;
    bool locked;  // a plain file another copy (of the same number elsewhere) holds; otherwise a directory
    friend void PrintTo(const BlockedTemporary& c, std::ostream* out) { *out << c.name; }
};

class BlockedTemporaryTest : public PlantedFilesTest, public ::testing::WithParamInterface<BlockedTemporary> {};

TEST_P(BlockedTemporaryTest, IsNamedInOneLineAndTheOldFileStays) {
    const BlockedTemporary& c = GetParam();
    const std::string temporary = temporaryFor(c.settings ? SettingsFile : ProgressFile);
    std::optional<HeldLock> held;
    if (c.locked) {
        writeFile(temporary, "\x03");
        held.emplace(temporary);
    } else {
        fs::create_directory(temporary);
    }

    ::testing::internal::CaptureStderr();
    if (c.settings) {
        saveRaisedVolume();
    } else {
        openProgressFile();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(said, "Kulibrix: cannot create " + temporary +
                        (c.locked ? ": Device or resource busy\n" : ": Is a directory\n"));
    if (c.locked) {
        EXPECT_EQ(readFile(temporary), "\x03") << "the other copy's file is left alone";
    }
    if (c.settings) {
        EXPECT_EQ(readFile(SettingsFile), "\x20");
    } else {
        EXPECT_FALSE(fs::exists(ProgressFile));
        EXPECT_EQ(readProgress(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BlockedTemporaryTest,
                         ::testing::Values(BlockedTemporary{"SettingsSave", true, false},
                                           BlockedTemporary{"FirstStart", false, false},
                                           BlockedTemporary{"SettingsSaveOfAHeldNumber", true, true},
                                           BlockedTemporary{"FirstStartOfAHeldNumber", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Anything but a plain file at the game's own names: never waited on

enum class Thing { Fifo, Directory, Device };

struct NotPlain {
    const char* name;
    bool settings;
    Thing thing;
    const char* said;
    friend void PrintTo(const NotPlain& c, std::ostream* out) { *out << c.name; }
};

class NotPlainFileTest : public PlantedFilesTest, public ::testing::WithParamInterface<NotPlain> {};

TEST_P(NotPlainFileTest, IsTheDamagedFileOneLineAndTheDefaultsWithoutWaiting) {
    const NotPlain& c = GetParam();
    const char* name = c.settings ? SettingsFile : ProgressFile;
    switch (c.thing) {
        case Thing::Fifo:
            // Opening a FIFO to read normally blocks until a writer appears, and none ever does
            // here.
            ASSERT_EQ(mkfifo(name, 0600), 0);
            break;
        case Thing::Directory:
            fs::create_directory(name);
            break;
        case Thing::Device:
            // This one opens at once and supplies zero bytes without end. Taken as settings it
            // would give level 0, so expecting the default of 70 below shows that it was refused.
            fs::create_symlink("/dev/zero", name);
            break;
    }

    // In a child: a FIFO would hold the open or the read for good.
    const auto end = testing_support::runInChild(
        [&] {
            ::testing::internal::CaptureStderr();
            // Standard error is captured inside the child because the messages are written there.
            // The child's changes to the volume and progress state do not reach the parent either.
            if (c.settings) {
                initMasterVolume();
                EXPECT_EQ(MasterVolume, DefaultMasterVolume);
            } else {
                openProgressFile();
                EXPECT_EQ(readProgress(), -1) << "Enter Password stays on the menu";
                // Comes before the capture ends, so a complaint about the refused write would show
                // up as a second line.
                writeProgress(4);  // stores nothing, and says nothing more
            }
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(said, c.said);
            EXPECT_EQ(lineCount(said), 1);
        },
        10s);
    // Both halves matter: a child that was stopped, or one that ended with another status, must
    // not pass.
    EXPECT_TRUE(end.exited && end.status == 0) << "the child " << testing_support::describe(end);

    // Checked without following links, so the device case sees the link itself and not the device
    // behind it. The game must leave what it refused in place.
    const fs::file_status after = fs::symlink_status(name);
    switch (c.thing) {
        case Thing::Fifo:
            EXPECT_TRUE(fs::is_fifo(after));
            break;
        case Thing::Directory:
            EXPECT_TRUE(fs::is_directory(after));
            break;
        case Thing::Device:
            EXPECT_TRUE(fs::is_symlink(after));
            break;
    }
}

// A directory is reported with the system's own error text, while a FIFO and a device share "Not a
// plain file". The first half of the message depends on which of the two files is affected.
INSTANTIATE_TEST_SUITE_P(
    Things, NotPlainFileTest,
    ::testing::Values(
        NotPlain{"SettingsFifo", true, Thing::Fifo, "Kulibrix: cannot read config: Not a plain file\n"},
        NotPlain{"SettingsDirectory", true, Thing::Directory, "Kulibrix: cannot read config: Is a directory\n"},
        NotPlain{"SettingsDevice", true, Thing::Device, "Kulibrix: cannot read config: Not a plain file\n"},
        NotPlain{"ProgressFifo", false, Thing::Fifo,
                 "Kulibrix: cannot open or create data/password.ini: Not a plain file\n"},
        NotPlain{"ProgressDirectory", false, Thing::Directory,
                 "Kulibrix: cannot open or create data/password.ini: Is a directory\n"},
        NotPlain{"ProgressDevice", false, Thing::Device,
                 "Kulibrix: cannot open or create data/password.ini: Not a plain file\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kulibrix
