// The progress file: one byte naming the level to resume, kept open for update.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_disk.h"
#include "persist/durable_write.h"
#include "persist/progress_file.h"
#include "play/level_record.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

// Checks what the progress functions leave on disk and say on stderr, both when the disk obeys and
// when a step fails. Each test prepares the file or its absence in a working directory of its own,
// opens the progress stream, reads or writes, then compares the results. Trouble comes from two
// tools: fake_disk records sync and rename calls and can fail one of them, and a pipe slipped
// under the open descriptor makes seeking fail. The stream and the fake disk live outside the
// fixture, so TearDown resets both.
constexpr const char* ProgressPath = "data/password.ini";

class ProgressFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        closeProgressFile();
        fake_disk::restore();
    }

    // The name of the one entry of data/, or "" when it holds none or several.
    static std::string onlyEntryOfData() {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator("data")) {
            names.push_back(entry.path().filename());
        }
        return names.size() == 1 ? names[0] : "";
    }

    ScopedWorkingDirectory workingDirectory;
};

TEST_F(ProgressFileTest, AMissingFileIsCreatedHoldingZero) {
    openProgressFile();
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));
    EXPECT_EQ(readProgress(), 0);
}

// Created beside its place and linked into it: a kill at any step leaves no file, and
// the next start creates it again, rather than an empty one for good.
TEST_F(ProgressFileTest, AMissingFileAppearsOnlyWholeAndSynced) {
    fake_disk::install();
    fake_disk::disk.watched = ProgressPath;
    openProgressFile();

    // The new name is on the disk only once its directory is synced after it.
    EXPECT_EQ(fake_disk::disk.calls,
              (std::vector{fake_disk::Call::Sync, fake_disk::Call::Link, fake_disk::Call::Sync}));
    EXPECT_EQ(fake_disk::disk.files,
              (std::vector<std::string>{fs::path(temporaryFor(ProgressPath)).filename(), "password.ini", "data"}));
    EXPECT_EQ(fake_disk::disk.watchedAtCall,
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, std::string(1, '\0')}));
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));
    EXPECT_EQ(onlyEntryOfData(), "password.ini") << "no temporary is left";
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
    EXPECT_TRUE(fs::is_empty("data")) << "neither the file nor a temporary";
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedCreation, ::testing::Values(fake_disk::Call::Sync, fake_disk::Call::Link),
                         [](const auto& info) { return std::string(fake_disk::nameOf(info.param)); });

// Another copy of the game, started at the same moment, creates the file (and stores a
// level in it) between this copy's look and its own creation.
int linkAfterAnotherCopy(const char* from, const char* to) {
    writeFile(to, "\x07");
    return link(from, to);
}

TEST_F(ProgressFileTest, AFileAnotherCopyCreatedMeanwhileIsTheOneUsedNotReplaced) {
    linkSource = linkAfterAnotherCopy;
    ::testing::internal::CaptureStderr();
    openProgressFile();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(onlyEntryOfData(), "password.ini") << "no temporary is left";
    writeProgress(2);
    EXPECT_EQ(readFile(ProgressPath), "\x03") << "this copy writes the file both copies have, not a removed one";
}

// What link says on a file system without hard links.
int linkFailingWith(int error) {
    errno = error;
    return -1;
}

TEST_F(ProgressFileTest, WithoutHardLinksTheFileIsRenamedIntoPlace) {
    using Link = int (*)(const char*, const char*);
    const std::pair<const char*, Link> FileSystems[] = {
        {"FAT", [](const char*, const char*) { return linkFailingWith(EPERM); }},
        {"network", [](const char*, const char*) { return linkFailingWith(EOPNOTSUPP); }},
        {"browser", [](const char*, const char*) { return linkFailingWith(EMLINK); }},
    };
    for (const auto& [name, failingLink] : FileSystems) {
        SCOPED_TRACE(name);
        fs::remove(ProgressPath);
        linkSource = failingLink;
        ::testing::internal::CaptureStderr();
        openProgressFile();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));
        EXPECT_EQ(onlyEntryOfData(), "password.ini") << "no temporary is left";
        writeProgress(0);
        EXPECT_EQ(readFile(ProgressPath), "\x01") << "and it is open for update";
        closeProgressFile();
    }
}

TEST_F(ProgressFileTest, ALinkToNowhereInItsPlaceIsReplacedByANewFile) {
    fs::create_symlink(workingDirectory.path() / "nowhere", ProgressPath);
    openProgressFile();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ProgressPath)));
    EXPECT_EQ(readFile(ProgressPath), std::string(1, '\0'));
    EXPECT_EQ(readProgress(), 0);
    EXPECT_FALSE(fs::exists(workingDirectory.path() / "nowhere"));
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
    // Completing index 12 stores 13, 0x0D, over the first byte; the two bytes after it show that
    // the file is neither truncated nor appended to.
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
                                           Completion{LevelCount - 2, LevelCount - 1},
                                           Completion{LevelCount - 1, 0}));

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
    EXPECT_EQ(fake_disk::disk.watchedAtCall, std::vector<std::optional<std::string>>{"\x06"})
        << "flushed before the sync";
}

// The descriptor under the open progress stream, found by the file it has open.
int progressDescriptor() {
    // The links under /proc/self/fd hold absolute, resolved paths, so the relative path has to be
    // made canonical first; canonical throws if the file does not exist.
    const fs::path wanted = fs::canonical(ProgressPath);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // With an error code an unreadable link gives an empty path, which matches nothing,
        // instead of an exception that ends the search.
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == wanted) return std::stoi(entry.path().filename().string());
    }
    return -1;
}

// Puts one end of a pipe under the open progress stream, where no seek can succeed.
// The read end holds one byte, which a read that did not seek first would take.
void putPipeUnderTheStream(bool readEnd, int pipeEnds[2]) {
    // Nonblocking, so a read from the drained pipe fails at once rather than hanging the test.
    ASSERT_EQ(pipe2(pipeEnds, O_NONBLOCK), 0);
    ASSERT_EQ(write(pipeEnds[1], "X", 1), 1);
    const int descriptor = progressDescriptor();
    ASSERT_GE(descriptor, 0);
    // dup2 closes the progress file and puts the pipe on the same descriptor number, so the stream
    // goes on using that number unaware of the change. pipeEnds[0] is the read end, pipeEnds[1]
    // the write end.
    ASSERT_GE(dup2(pipeEnds[readEnd ? 0 : 1], descriptor), 0);
}

enum class StoreFailure { Sync, Seek };

struct FailedStore {
    const char* name;
    StoreFailure failure;
    const char* reason;
    friend void PrintTo(const FailedStore& c, std::ostream* out) { *out << c.name; }
};

class FailedStoreTest : public ProgressFileTest, public ::testing::WithParamInterface<FailedStore> {};

TEST_P(FailedStoreTest, IsNamedInOneLineAndTheGameRunsOn) {
    writeFile(ProgressPath, "\x03");
    openProgressFile();
    int pipeEnds[2] = {-1, -1};
    // The seek is made to fail by a real pipe, the sync by the fake disk. The write end goes under
    // the stream, so a store that ignored the failed seek would succeed in writing its byte.
    if (GetParam().failure == StoreFailure::Seek) {
        putPipeUnderTheStream(false, pipeEnds);
    } else {
        fake_disk::install();
        fake_disk::disk.failing = fake_disk::Call::Sync;
    }

    ::testing::internal::CaptureStderr();
    writeProgress(5);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("data/password.ini"), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    if (GetParam().failure == StoreFailure::Seek) {
        // Room for two bytes: the X put in beforehand and, had the store gone on, the byte after
        // it. Reading exactly one proves that nothing was added.
        char got[2] = {};
        EXPECT_EQ(read(pipeEnds[0], got, sizeof got), 1) << "no byte written where the seek failed";
        // The stream is closed while the pipe still has a reader; a byte flushed into a pipe
        // without one would raise SIGPIPE.
        closeProgressFile();
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStoreTest,
                         ::testing::Values(FailedStore{"Sync", StoreFailure::Sync, "Input/output error"},
                                           FailedStore{"Seek", StoreFailure::Seek, "Illegal seek"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressFileTest, AFailedSeekReadsAsNothingStored) {
    writeFile(ProgressPath, "\x03");
    openProgressFile();
    int pipeEnds[2] = {-1, -1};
    // With the read end underneath, a read that ignored the failed seek would return the waiting
    // X, 88, as the stored level.
    putPipeUnderTheStream(true, pipeEnds);
    EXPECT_EQ(readProgress(), -1) << "not the byte that happens to be at the stream's place";
    closeProgressFile();
    close(pipeEnds[1]);
}

TEST_F(ProgressFileTest, AFileThatCannotBeOpenedLeavesTheGameRunningWithoutProgress) {
    // remove deletes a directory only when it is empty, so this comes before anything is opened.
    // Without data neither the file nor its temporary neighbour can be created.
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

TEST_F(ProgressFileTest, AReadOnlyFileIsReadButNeverWritten) {
    // Root writes a read-only file all the same; the read-only mount of the resume
    // test stops root too.
    if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
    writeFile(ProgressPath, "\x07");
    chmod(ProgressPath, 0444);
    openProgressFile();
    EXPECT_EQ(readProgress(), 7);
    ::testing::internal::CaptureStderr();
    writeProgress(7);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Kulibrix: cannot store the progress in data/password.ini: Permission denied\n");
    // Had the store gone through, this would read 8.
    EXPECT_EQ(readProgress(), 7);
    EXPECT_EQ(readFile(ProgressPath), "\x07");
}

}  // namespace
}  // namespace kulibrix
