// The game's two files on a disk that is full: a small tmpfs filled up to its last
// page. Skipped where the test may not mount one.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fake_oss_mixer.h"
#include "persist/durable_write.h"
#include "persist/master_volume.h"
#include "persist/progress_file.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

using testing_support::readFile;
using testing_support::writeFile;

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_mixer::reset();
        std::filesystem::create_directory("disk");
        if (mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        }
        mounted_ = true;
        ASSERT_EQ(chdir("disk"), 0);
        std::filesystem::create_directory("data");
        writeFile("config", "\x20");  // stored before the disk filled up
        fillDisk();
    }

    void TearDown() override {
        closeProgressFile();
        if (!mounted_) return;
        std::filesystem::current_path(workingDirectory.path());
        umount2("disk", MNT_DETACH);
    }

    // Byte by byte, so that no partial page is left over.
    static void fillDisk() {
        std::FILE* filler = std::fopen("filler", "wb");
        ASSERT_NE(filler, nullptr);
        while (std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }

    testing_support::ScopedWorkingDirectory workingDirectory{false};
    bool mounted_ = false;
};

TEST_F(FullDiskTest, AFirstStartLeavesNoEmptyFileAndTheSaveAtShutdownNamesConfigAndKeepsIt) {
    ::testing::internal::CaptureStderr();
    initMasterVolume();
    openProgressFile();
    raiseMasterVolume();
    closeProgressFile();
    shutdownMasterVolume();
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(said,
              "Kulibrix: cannot open or create data/password.ini: No space left on device\n"
              "Kulibrix: cannot store the volume in config: No space left on device\n");
    EXPECT_FALSE(std::filesystem::exists("data/password.ini")) << "not created empty";
    EXPECT_TRUE(std::filesystem::is_empty("data")) << "no temporary is left";
    EXPECT_EQ(readFile("config"), "\x20") << "the stored level is not lost";
    EXPECT_FALSE(std::filesystem::exists(temporaryFor("config")));
}

TEST_F(FullDiskTest, ACompletedLevelTheDiskRefusesIsNamedOnceAndNotReadBackAsStored) {
    writeFile("data/password.ini", "");  // nothing stored yet: its first byte needs a new page
    openProgressFile();
    ::testing::internal::CaptureStderr();
    writeProgress(4);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(said, "Kulibrix: cannot store the progress in data/password.ini: No space left on device\n");
    EXPECT_EQ(readProgress(), -1) << "what the disk holds, not the byte that never reached it";
    closeProgressFile();
    EXPECT_EQ(readFile("data/password.ini"), "");
}

}  // namespace
}  // namespace kulibrix
