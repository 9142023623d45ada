// The progress file: one byte naming the level to resume, kept open for update.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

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
    void TearDown() override { closeProgressFile(); }
    ScopedWorkingDirectory workingDirectory;
};

TEST_F(ProgressFileTest, AMissingFileIsCreatedHoldingZero) {
    openProgressFile();
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));
    EXPECT_EQ(readProgress(), 0);
}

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
