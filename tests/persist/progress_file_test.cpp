// The progress file: one byte naming the level to resume, kept open for update.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake_disk.h"
#include "persist/progress_file.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

constexpr const char* ProgressPath = "data/password.ini";

class ProgressFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        closeProgressFile();
        fake_disk::restore();
    }
    ScopedWorkingDirectory workingDirectory;
};

TEST_F(ProgressFileTest, AMissingFileIsCreatedHoldingZero) {
    openProgressFile();
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));
    EXPECT_EQ(readProgress(), 0);
}

// Created beside its place and renamed into it: a kill at any step leaves no file,
// and the next start creates it again, rather than an empty one for good.
TEST_F(ProgressFileTest, AMissingFileAppearsOnlyWholeAndSynced) {
    fake_disk::install();
    fake_disk::disk.watched = ProgressPath;
    openProgressFile();

    EXPECT_EQ(fake_disk::disk.calls, (std::vector{fake_disk::Call::Sync, fake_disk::Call::Rename}));
    EXPECT_EQ(fake_disk::disk.files, (std::vector<std::string>{"password.ini.new", "password.ini"}));
    EXPECT_EQ(fake_disk::disk.watchedAtCall, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));
    EXPECT_FALSE(std::filesystem::exists("data/password.ini.new"));
    writeProgress(4);
    EXPECT_EQ(readProgress(), 5) << "and it is open for update";
}

class FailedCreation : public ProgressFileTest, public ::testing::WithParamInterface<fake_disk::Call> {};

TEST_P(FailedCreation, LeavesNoFileAndTakesTheOpenFailurePath) {
    fake_disk::install();
    fake_disk::disk.failing = GetParam();
    ::testing::internal::CaptureStderr();
    openProgressFile();
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(said, "Kulibrix: cannot open or create data/password.ini: Input/output error\n");
    EXPECT_EQ(readProgress(), -1);
    EXPECT_FALSE(std::filesystem::exists(ProgressPath));
    EXPECT_FALSE(std::filesystem::exists("data/password.ini.new"));
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedCreation, ::testing::Values(fake_disk::Call::Sync, fake_disk::Call::Rename),
                         [](const auto& info) { return std::string(fake_disk::nameOf(info.param)); });

TEST_F(ProgressFileTest, AnEmptyFileStaysEmptyAndReadsAsNothingStored) {
    writeFile(ProgressPath, "");
    openProgressFile();
    EXPECT_EQ(readProgress(), -1);
    closeProgressFile();
    EXPECT_EQ(readFile(ProgressPath), "");
}

TEST_F(ProgressFileTest, OnlyTheFirstByteIsReadAndReplaced) {
    writeFile(ProgressPath, "\x0C\x41\x42");
    openProgressFile();
    EXPECT_EQ(readProgress(), 12);
    writeProgress(12);
    EXPECT_EQ(readProgress(), 13);
    closeProgressFile();
    EXPECT_EQ(readFile(ProgressPath), "\x0D\x41\x42");
}

struct Completion {
    int levelIndex;
    int stored;
    friend void PrintTo(const Completion& c, std::ostream* out) { *out << "index " << c.levelIndex; }
};

class CompletionTest : public ProgressFileTest, public ::testing::WithParamInterface<Completion> {};

TEST_P(CompletionTest, StoresTheNextLevelOnDiskAtOnce) {
    openProgressFile();
    writeProgress(GetParam().levelIndex);
    // Read from disk while the stream is still open: the device may be switched off now.
    EXPECT_EQ(readFile(ProgressPath), std::string(1, static_cast<char>(GetParam().stored)));
    EXPECT_EQ(readProgress(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Levels, CompletionTest,
                         ::testing::Values(Completion{0, 1}, Completion{5, 6}, Completion{11, 12},
                                           Completion{28, 29}, Completion{29, 0}));

TEST_F(ProgressFileTest, AByteWrittenBeforeShutdownIsInTheFileAfterIt) {
    openProgressFile();
    writeProgress(20);
    closeProgressFile();
    EXPECT_EQ(readFile(ProgressPath), "\x15");
}

TEST_F(ProgressFileTest, ACompletedLevelIsSyncedToTheDiskOnceItsByteIsInTheFile) {
    writeFile(ProgressPath, "\x03");
    openProgressFile();
    fake_disk::install();
    fake_disk::disk.watched = ProgressPath;
    writeProgress(5);

    EXPECT_EQ(fake_disk::disk.calls, std::vector{fake_disk::Call::Sync});
    EXPECT_EQ(fake_disk::disk.files, std::vector<std::string>{"password.ini"});
    EXPECT_EQ(fake_disk::disk.watchedAtCall, std::vector<std::optional<std::string>>{"\x06"}) << "flushed before the sync";
}

struct FailedStore {
    const char* name;
    bool deviceFull;  // the file is the full device, so the flush fails; otherwise the sync fails
    const char* reason;
    friend void PrintTo(const FailedStore& c, std::ostream* out) { *out << c.name; }
};

class FailedStoreTest : public ProgressFileTest, public ::testing::WithParamInterface<FailedStore> {};

TEST_P(FailedStoreTest, IsNamedInOneLineAndTheGameRunsOn) {
    if (GetParam().deviceFull) {
        std::filesystem::create_symlink("/dev/full", ProgressPath);
    } else {
        writeFile(ProgressPath, "\x03");
    }
    openProgressFile();
    fake_disk::install();
    fake_disk::disk.failing = fake_disk::Call::Sync;

    ::testing::internal::CaptureStderr();
    writeProgress(5);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("data/password.ini"), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    if (GetParam().deviceFull) {
        EXPECT_EQ(readProgress(), 0) << "what the device holds, not the byte that never reached it";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStoreTest,
                         ::testing::Values(FailedStore{"FlushOnAFullDevice", true, "No space left on device"},
                                           FailedStore{"Sync", false, "Input/output error"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressFileTest, AFileThatCannotBeOpenedLeavesTheGameRunningWithoutProgress) {
    std::filesystem::remove("data");
    ::testing::internal::CaptureStderr();
    openProgressFile();
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(said.find("data/password.ini"), std::string::npos) << said;
    EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(readProgress(), -1);
    writeProgress(3);  // stores nothing, and must not crash
    EXPECT_EQ(readProgress(), -1);
    closeProgressFile();
    EXPECT_FALSE(std::filesystem::exists("data"));
}

TEST_F(ProgressFileTest, AReadOnlyFileIsNeitherEmptiedNorUsed) {
    if (geteuid() == 0) {
        // Root may write a read-only file; a directory in its place fails for everyone.
        std::filesystem::create_directory(ProgressPath);
        openProgressFile();
        EXPECT_EQ(readProgress(), -1);
        EXPECT_TRUE(std::filesystem::is_directory(ProgressPath));
        return;
    }
    writeFile(ProgressPath, "\x07");
    chmod(ProgressPath, 0444);
    openProgressFile();
    EXPECT_EQ(readProgress(), -1);
    EXPECT_EQ(readFile(ProgressPath), "\x07");
}

}  // namespace
}  // namespace kulibrix
