// The master volume: its keys, the mixer words it writes, and the settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake_disk.h"
#include "fake_oss_mixer.h"
#include "persist/durable_write.h"
#include "persist/master_volume.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

// Builds the word a test expects in the mixer, with the same level in the low byte and in the next
// one. A level of 70 (0x46) gives 0x4646 and 255 gives 0xFFFF. The two copies stay apart only for
// levels from 0 to 255.
constexpr std::int32_t bothChannels(int level) { return level | level << 8; }

class MasterVolumeTest : public ::testing::Test {
protected:
    // The fake mixer is global, so its writes and its open and close counts would carry over from
    // the test before.
    void SetUp() override { fake_mixer::reset(); }
    // Runs for tests that never installed the fake disk too, and before workingDirectory is
    // destroyed, so the directory is not cleaned up through a fake that may be set to fail.
    void TearDown() override { fake_disk::restore(); }
    ScopedWorkingDirectory workingDirectory{false};
};

struct KeyRun {
    // Doubles as the suffix of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    // Stored as the single byte of config, so it must fit in 0 to 255.
    int start;
    bool raise;  // BACKSPACE; otherwise TAB
    int presses;
    int expected;
    friend void PrintTo(const KeyRun& run, std::ostream* out) { *out << run.name; }
};

class VolumeKeysTest : public MasterVolumeTest, public ::testing::WithParamInterface<KeyRun> {};

// A press that cannot move the level must still write the mixer. From 98, two raises give 100 and
// 100 again, with two writes expected.
TEST_P(VolumeKeysTest, StepByTwoWithinTheRangeAndWriteTheMixerEveryTime) {
    const KeyRun& run = GetParam();
    writeFile("config", std::string(1, static_cast<char>(run.start)));
    initMasterVolume();
    // Levels above 100, such as 120, must load unchanged, or the rows that start there would test
    // nothing.
    ASSERT_EQ(MasterVolume, run.start);
    // Starting up writes the mixer once by itself. Dropping that write leaves one entry for each
    // press.
    fake_mixer::mixer.writes.clear();

    for (int i = 0; i < run.presses; ++i) run.raise ? raiseMasterVolume() : lowerMasterVolume();

    EXPECT_EQ(MasterVolume, run.expected);
    // Stops the test on a wrong count, since back() below is undefined on an empty vector. Each
    // row therefore needs at least one press.
    ASSERT_EQ(fake_mixer::mixer.writes.size(), static_cast<std::size_t>(run.presses));
    EXPECT_EQ(fake_mixer::mixer.writes.back(), bothChannels(run.expected));
}

INSTANTIATE_TEST_SUITE_P(Presses, VolumeKeysTest,
                         ::testing::Values(KeyRun{"DownAtZeroStays", 0, false, 1, 0},
                                           KeyRun{"UpAtHundredStays", 100, true, 1, 100},
                                           KeyRun{"UpFromNinetyEight", 98, true, 2, 100},
                                           KeyRun{"ThirtyFiveDownsFromSeventy", 70, false, 35, 0},
                                           KeyRun{"ThirtySixDownsFromSeventy", 70, false, 36, 0},
                                           KeyRun{"FifteenUpsFromSeventy", 70, true, 15, 100},
                                           KeyRun{"OddOneGoesToZeroNotRoundTo255", 1, false, 2, 0},
                                           KeyRun{"OddValuesStepDownByTwo", 5, false, 2, 1},
                                           KeyRun{"AboveHundredUpLeavesIt", 120, true, 3, 120},
                                           KeyRun{"AboveHundredDownLowersIt", 120, false, 3, 114}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterVolumeTest, FirstRunAppliesSeventyAndPutsTheMixerBackAtExit) {
    // Differs from the default of 70, so restoring the player's volume can be told from leaving
    // the game's in place.
    fake_mixer::mixer.deviceVolume = bothChannels(33);
    initMasterVolume();
    EXPECT_EQ(MasterVolume, 70);
    EXPECT_EQ(savedMixerVolume, bothChannels(33));
    EXPECT_EQ(fake_mixer::mixer.deviceVolume, bothChannels(70));

    shutdownMasterVolume();
    EXPECT_EQ(fake_mixer::mixer.deviceVolume, bothChannels(33));
    EXPECT_EQ(fake_mixer::mixer.opens, 1);
    EXPECT_EQ(fake_mixer::mixer.closes, 1);
    EXPECT_EQ(readFile("config"), "\x46");
}

TEST_F(MasterVolumeTest, AMixerWhoseVolumeCannotBeReadIsNeverWrittenButTheKeysStillSave) {
    fake_mixer::mixer.readsFail = true;
    initMasterVolume();
    lowerMasterVolume();
    shutdownMasterVolume();
    EXPECT_EQ(fake_mixer::mixer.writes, std::vector<std::int32_t>{}) << "left at its own volume";
    EXPECT_EQ(fake_mixer::mixer.closes, 1);
    EXPECT_EQ(readFile("config"), "\x44");
}

TEST_F(MasterVolumeTest, ALevelAbove255IsLimitedInTheMixerWord) {
    initMasterVolume();
    // Without the limit, 300 (0x12C) would spill over into the other channel: 0x12C | 0x12C00 is
    // 0x12D2C.
    applyMasterVolume(300);
    EXPECT_EQ(fake_mixer::mixer.writes.back(), bothChannels(255));
    applyMasterVolume(-4);
    EXPECT_EQ(fake_mixer::mixer.writes.back(), 0);
}

// An empty file is not treated like a missing one, which gives 70.
TEST_F(MasterVolumeTest, AnEmptySettingsFileMeansSilence) {
    writeFile("config", "");
    initMasterVolume();
    EXPECT_EQ(MasterVolume, 0);
    EXPECT_EQ(fake_mixer::mixer.writes.back(), 0);
}

TEST_F(MasterVolumeTest, OnlyTheFirstByteOfTheSettingsFileCounts) {
    writeFile("config", "\x20\x64\x64");
    initMasterVolume();
    EXPECT_EQ(MasterVolume, 0x20);
    shutdownMasterVolume();
    EXPECT_EQ(readFile("config"), "\x20") << "the file is rewritten whole";
}

TEST_F(MasterVolumeTest, AnUnwritableSettingsFileIsLeftAlone) {
    // A directory in its place is a damaged file: the default level, and never replaced.
    std::filesystem::create_directory("config");
    ::testing::internal::CaptureStderr();
    initMasterVolume();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(MasterVolume, DefaultMasterVolume);
    raiseMasterVolume();
    shutdownMasterVolume();
    EXPECT_TRUE(std::filesystem::is_directory("config"));
}

// The level goes 70, 68, 66, and 66 is the 0x42 expected in the file.
TEST_F(MasterVolumeTest, WithoutAMixerDeviceTheKeysStillChangeAndSaveTheLevel) {
    fake_mixer::mixer.devicePresent = false;
    initMasterVolume();
    lowerMasterVolume();
    lowerMasterVolume();
    shutdownMasterVolume();
    EXPECT_TRUE(fake_mixer::mixer.writes.empty());
    EXPECT_EQ(fake_mixer::mixer.closes, 0);
    EXPECT_EQ(readFile("config"), "\x42");
}

// ---- Saving: "config" holds the old byte until the new one is in place

using fake_disk::Call;

TEST_F(MasterVolumeTest, ASaveKeepsTheOldByteUntilTheSyncedNewFileIsRenamedOverIt) {
    writeFile("config", "\x20");
    fake_disk::install();
    fake_disk::disk.watched = "config";
    initMasterVolume();
    raiseMasterVolume();
    shutdownMasterVolume();

    // The rename is on the disk only once the directory holding config is synced after it.
    EXPECT_EQ(fake_disk::disk.calls, (std::vector{Call::Sync, Call::Rename, Call::Sync}));
    EXPECT_EQ(fake_disk::disk.files, (std::vector<std::string>{temporaryFor("config"), "config",
                                                               workingDirectory.path().filename().string()}));
    EXPECT_EQ(fake_disk::disk.watchedAtCall, (std::vector<std::optional<std::string>>{"\x20", "\x20", "\x22"}))
        << "a kill before the first two steps leaves the old byte";
    EXPECT_EQ(readFile("config"), "\x22");
    EXPECT_FALSE(std::filesystem::exists(temporaryFor("config")));
}

class FailedSave : public MasterVolumeTest, public ::testing::WithParamInterface<Call> {};

TEST_P(FailedSave, IsNamedInOneLineAndLeavesTheOldByteAndNoTemporaryFile) {
    writeFile("config", "\x20");
    fake_disk::install();
    fake_disk::disk.failing = GetParam();
    initMasterVolume();
    raiseMasterVolume();
    ::testing::internal::CaptureStderr();
    shutdownMasterVolume();

    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Kulibrix: cannot store the volume in config: Input/output error\n");
    EXPECT_EQ(readFile("config"), "\x20");
    EXPECT_FALSE(std::filesystem::exists(temporaryFor("config")));
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedSave, ::testing::Values(Call::Sync, Call::Rename),
                         [](const auto& info) { return std::string(fake_disk::nameOf(info.param)); });

// What stands at config's name refuses the save before a temporary is made.
enum class Standing { LinkLoop, ReadOnly, Directory };

struct RefusedSave {
    const char* name;
    Standing standing;
    const char* reason;
    friend void PrintTo(const RefusedSave& c, std::ostream* out) { *out << c.name; }
};

class RefusedSaveTest : public MasterVolumeTest, public ::testing::WithParamInterface<RefusedSave> {};

TEST_P(RefusedSaveTest, IsNamedInOneLineAtExitAndLeavesWhatStandsThere) {
    const RefusedSave& c = GetParam();
    switch (c.standing) {
        case Standing::LinkLoop:
            std::filesystem::create_symlink("config", "config");
            break;
        case Standing::ReadOnly:
            if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
            writeFile("config", "\x20");
            std::filesystem::permissions("config", std::filesystem::perms::owner_read);
            break;
        case Standing::Directory:
            std::filesystem::create_directory("config");
            break;
    }
    ::testing::internal::CaptureStderr();
    initMasterVolume();
    ::testing::internal::GetCapturedStderr();
    raiseMasterVolume();
    ::testing::internal::CaptureStderr();
    shutdownMasterVolume();

    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Kulibrix: cannot store the volume in config: ") + c.reason + "\n");
    EXPECT_FALSE(std::filesystem::exists(temporaryFor("config")));
    switch (c.standing) {
        case Standing::LinkLoop:
            EXPECT_TRUE(std::filesystem::is_symlink("config"));
            break;
        case Standing::ReadOnly:
            EXPECT_EQ(readFile("config"), "\x20");
            break;
        case Standing::Directory:
            EXPECT_TRUE(std::filesystem::is_directory("config"));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedSaveTest,
                         ::testing::Values(RefusedSave{"LinkLoop", Standing::LinkLoop,
                                                       "Too many levels of symbolic links"},
                                           RefusedSave{"ReadOnly", Standing::ReadOnly, "Permission denied"},
                                           RefusedSave{"Directory", Standing::Directory, "Is a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kulibrix
