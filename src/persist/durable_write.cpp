#include "persist/durable_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kulibrix {

int (*syncSource)(int descriptor) = fsync;
int (*renameSource)(const char* from, const char* to) = std::rename;

namespace {

constexpr mode_t NewFileMode = 0666;  // as fopen makes a file, less the umask

// Closes the descriptor, keeping errno as it was.
void closeKeepingError(int descriptor) {
    const int error = errno;
    close(descriptor);
    errno = error;
}

// The temporary, made only as a new plain file: unlink removes a stale file or a link
// by its name and never touches what a link points at, and O_EXCL | O_NOFOLLOW refuse
// anything that appears at the name in between. -1 with errno when it cannot be made.
int makeTemporary(const std::string& name) {
    if (unlink(name.c_str()) != 0 && errno != ENOENT) return -1;
    return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, NewFileMode);
}

// A rename is on the disk only once the directory holding both names is synced.
bool syncDirectoryOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const std::string directory = slash != nullptr ? std::string(path, slash) : std::string(".");
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    // EINVAL: a file system that cannot sync a directory; there is nothing more to do.
    const bool synced = syncSource(descriptor) == 0 || errno == EINVAL;
    closeKeepingError(descriptor);
    return synced;
}

}  // namespace

std::string temporaryFor(const char* path) { return std::string(path) + ".new"; }

void sayTemporaryNotMade(const char* path) {
    std::fprintf(stderr, "Kulibrix: cannot create %s: %s\n", temporaryFor(path).c_str(), std::strerror(errno));
}

bool syncStream(std::FILE* stream) { return std::fflush(stream) == 0 && syncSource(fileno(stream)) == 0; }

Replacement replaceWithByte(const char* path, std::uint8_t byte) {
    const std::string temporary = temporaryFor(path);
    const int descriptor = makeTemporary(temporary);
    if (descriptor < 0) return Replacement::TemporaryNotMade;

    bool written = write(descriptor, &byte, 1) == 1 && syncSource(descriptor) == 0;
    int error = errno;
    if (close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    if (!written || renameSource(temporary.c_str(), path) != 0) {
        error = errno;
        unlink(temporary.c_str());
        errno = error;
        return Replacement::NotStored;
    }
    return syncDirectoryOf(path) ? Replacement::Done : Replacement::NotStored;
}

}  // namespace kulibrix
