#include "persist/durable_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kulibrix {

int (*syncSource)(int descriptor) = fsync;
int (*renameSource)(const char* from, const char* to) = std::rename;
int (*linkSource)(const char* from, const char* to) = link;

namespace {

constexpr mode_t NewFileMode = 0666;  // as fopen makes a file, less the umask
constexpr const char* TemporaryMark = ".new.";

// Closes the descriptor, keeping errno as it was.
void closeKeepingError(int descriptor) {
    const int error = errno;
    close(descriptor);
    errno = error;
}

// Removes the name, keeping errno as it was.
void unlinkKeepingError(const std::string& name) {
    const int error = errno;
    unlink(name.c_str());
    errno = error;
}

std::string directoryOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? std::string(path, slash) : std::string(".");
}

const char* baseNameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The temporary, made only as a new plain file. The name is this process's own, so
// whatever stands there is stale (left by an earlier process of the same number) and
// is removed by name: unlink never touches what a link points at, and O_EXCL |
// O_NOFOLLOW refuse anything that appears at the name in between. -1 with errno when
// it cannot be made.
int makeTemporary(const std::string& name) {
    if (unlink(name.c_str()) != 0 && errno != ENOENT) return -1;
    return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, NewFileMode);
}

// A new name is on the disk only once the directory holding it is synced.
bool syncDirectoryOf(const char* path) {
    const int descriptor = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    // EINVAL: a file system that cannot sync a directory; there is nothing more to do.
    const bool synced = syncSource(descriptor) == 0 || errno == EINVAL;
    closeKeepingError(descriptor);
    return synced;
}

// The temporary made, holding byte, synced and closed; false (errno saying why, the
// temporary removed) when a step failed after it was made. made says whether it was.
bool writeTemporary(const std::string& temporary, std::uint8_t byte, bool& made) {
    const int descriptor = makeTemporary(temporary);
    made = descriptor >= 0;
    if (!made) return false;
    bool written = write(descriptor, &byte, 1) == 1 && syncSource(descriptor) == 0;
    int error = errno;
    if (close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    if (!written) unlinkKeepingError(temporary);
    return written;
}

// The number of the process that made a temporary of base's, from its name
// (base.new.PID); 0 for any other name.
pid_t makerOf(const char* name, const char* base) {
    const std::size_t baseLength = std::strlen(base);
    const std::size_t markLength = std::strlen(TemporaryMark);
    if (std::strncmp(name, base, baseLength) != 0 ||
        std::strncmp(name + baseLength, TemporaryMark, markLength) != 0) {
        return 0;
    }
    const char* digits = name + baseLength + markLength;
    if (*digits < '1' || *digits > '9') return 0;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    if (*end != '\0' || number <= 0 || number != static_cast<pid_t>(number)) return 0;
    return static_cast<pid_t>(number);
}

}  // namespace

std::string temporaryFor(const char* path) { return std::string(path) + TemporaryMark + std::to_string(getpid()); }

void removeStaleTemporaries(const char* path) {
    const std::string directory = directoryOf(path);
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return;
    const char* base = baseNameOf(path);
    const pid_t self = getpid();
    while (const dirent* entry = readdir(listing)) {
        const pid_t maker = makerOf(entry->d_name, base);
        if (maker == 0 || maker == self) continue;
        // Only a maker that is gone: one still running may be about to rename it.
        if (kill(maker, 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(listing), entry->d_name, 0);
    }
    closedir(listing);
}

void sayTemporaryNotMade(const char* path) {
    std::fprintf(stderr, "Kulibrix: cannot create %s: %s\n", temporaryFor(path).c_str(), std::strerror(errno));
}

bool syncStream(std::FILE* stream) { return std::fflush(stream) == 0 && syncSource(fileno(stream)) == 0; }

Replacement replaceWithByte(const char* path, std::uint8_t byte) {
    const std::string temporary = temporaryFor(path);
    bool made = false;
    if (!writeTemporary(temporary, byte, made))
        return made ? Replacement::NotStored : Replacement::TemporaryNotMade;
    if (renameSource(temporary.c_str(), path) != 0) {
        unlinkKeepingError(temporary);
        return Replacement::NotStored;
    }
    return syncDirectoryOf(path) ? Replacement::Done : Replacement::NotStored;
}

Replacement createWithByte(const char* path, std::uint8_t byte) {
    const std::string temporary = temporaryFor(path);
    bool made = false;
    if (!writeTemporary(temporary, byte, made))
        return made ? Replacement::NotStored : Replacement::TemporaryNotMade;
    if (linkSource(temporary.c_str(), path) != 0) {
        // A file system without hard links: EPERM (FAT), EOPNOTSUPP (some network
        // ones), EMLINK (the browser's), ENOSYS.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS) {
            if (renameSource(temporary.c_str(), path) == 0) {
                return syncDirectoryOf(path) ? Replacement::Done : Replacement::NotStored;
            }
        }
        const Replacement failed = errno == EEXIST ? Replacement::AlreadyThere : Replacement::NotStored;
        unlinkKeepingError(temporary);
        return failed;
    }
    // The file now has two names; the temporary one goes before the one sync of the
    // directory that makes both changes last.
    unlinkKeepingError(temporary);
    return syncDirectoryOf(path) ? Replacement::Done : Replacement::NotStored;
}

}  // namespace kulibrix
