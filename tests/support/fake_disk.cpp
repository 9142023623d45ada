#include "fake_disk.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "persist/durable_write.h"
#include "temp_dir.h"

namespace kulibrix::fake_disk {

Recording disk;

namespace {

// The file name, without its directory, of what the descriptor has open.
std::string openFileName(int descriptor) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    return error ? std::string() : target.filename().string();
}

// Notes the call; true when it is to fail (errno then set).
bool noted(Call call, std::string file) {
    disk.calls.push_back(call);
    disk.files.push_back(std::move(file));
    // The watched file is read before the real call is made, so the entry shows the state that
    // call had yet to change.
    if (std::filesystem::exists(disk.watched)) {
        disk.watchedAtCall.emplace_back(testing_support::readFile(disk.watched));
    } else {
        disk.watchedAtCall.emplace_back(std::nullopt);
    }
    // An empty failing differs from both kinds of call, so nothing fails by default.
    if (disk.failing != call) return false;
    errno = disk.failingError;
    return true;
}

int recordingSync(int descriptor) { return noted(Call::Sync, openFileName(descriptor)) ? -1 : fsync(descriptor); }

int recordingRename(const char* from, const char* to) {
    return noted(Call::Rename, std::filesystem::path(to).filename().string()) ? -1 : std::rename(from, to);
}

int recordingLink(const char* from, const char* to) {
    return noted(Call::Link, std::filesystem::path(to).filename().string()) ? -1 : link(from, to);
}

}  // namespace

void install() {
    disk = Recording{};
    syncSource = recordingSync;
    renameSource = recordingRename;
    linkSource = recordingLink;
}

void restore() {
    syncSource = fsync;
    renameSource = std::rename;
    linkSource = link;
}

}  // namespace kulibrix::fake_disk
