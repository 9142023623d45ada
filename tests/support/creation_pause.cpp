#include "creation_pause.h"

#include <fcntl.h>
#include <unistd.h>

#include "subprocess.h"

namespace kulibrix::testing_support {

namespace {
std::filesystem::path fifoOf(const std::filesystem::path& directory, pid_t pid) {
    return directory / ("paused." + std::to_string(pid));
}
}  // namespace

std::vector<std::string> pauseAtCreation(const std::string& namePart, const std::filesystem::path& directory) {
    // The preloaded helper is loaded before the sanitizers' runtime, which would refuse that.
    std::vector<std::string> settings = {std::string("LD_PRELOAD=") + KULIBRIX_PAUSE_AT_CREATION,
                                         "KULIBRIX_PAUSE_AT=" + namePart,
                                         "KULIBRIX_PAUSE_DIR=" + directory.string()};
    for (std::string& setting : sanitizerEnvironment("verify_asan_link_order=0")) settings.push_back(setting);
    return settings;
}

bool waitForPause(const std::filesystem::path& directory, pid_t pid, std::chrono::milliseconds timeout) {
    return waitForFile(fifoOf(directory, pid), timeout);
}

void releasePause(const std::filesystem::path& directory, pid_t pid) {
    // The game has its end open before the FIFO gets its name; not blocking, so that
    // the open fails rather than waits where a game has ended since.
    const int fifo = open(fifoOf(directory, pid).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(fifo, &byte, 1);
    close(fifo);
}

}  // namespace kulibrix::testing_support
