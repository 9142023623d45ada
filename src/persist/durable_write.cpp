#include "persist/durable_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
constexpr const char* EarlierTemporaryMark = ".new";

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

// Takes the lock of the plain file at name (in directory) and, holding it, removes the
// name: 1 when removed; 0 when a running copy holds the lock, or when the lock cannot
// be had at all, since the file may then be live; -1 with errno when it cannot be
// opened, or is no plain file. A link is never followed, so only a file of this
// directory's own goes. The name is looked at again under the lock: what a copy made
// there since is not the file whose lock was taken.
int removeUnlessLocked(int directory, const char* name) {
    const int descriptor = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat opened {};
    struct stat named {};
    int removed = -1;
    int error = ENOTSUP;
    if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) {
        removed = 0;
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            removed = unlinkat(directory, name, 0) == 0 ? 1 : -1;
            error = errno;
        }
    }
    close(descriptor);
    errno = error;
    return removed;
}

// Clears this copy's own temporary name. Whatever stands there is stale (left by an
// earlier process of the same number) unless another copy, in another PID namespace,
// holds its lock: then EBUSY. A plain file goes only under its lock; anything else is
// removed by name, as unlink never touches what a link points at.
bool clearOwnName(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return errno == ENOENT;
    if (S_ISREG(status.st_mode)) {
        const int removed = removeUnlessLocked(AT_FDCWD, name.c_str());
        if (removed == 1 || (removed == -1 && errno == ENOENT)) return true;
        if (removed == 0) {
            errno = EBUSY;
            return false;
        }
    }
    return unlink(name.c_str()) == 0 || errno == ENOENT;
}

// The temporary, made only as a new plain file and locked for as long as this copy
// has it open: the lock, not the number in its name, tells other copies it is live.
// O_EXCL | O_NOFOLLOW refuse anything that appears at the name in between. Another
// copy's sweep may take the lock between the open and this copy's lock and remove the
// file; it is then made again. -1 with errno when it cannot be made.
int makeTemporary(const std::string& name) {
    constexpr int Attempts = 3;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!clearOwnName(name)) return -1;
        const int descriptor =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, NewFileMode);
        if (descriptor < 0) return -1;
        // A file system without locks still gets its file; other copies leave it alone.
        struct stat status {};
        if (flock(descriptor, LOCK_EX) != 0 || (fstat(descriptor, &status) == 0 && status.st_nlink > 0)) {
            return descriptor;
        }
        closeKeepingError(descriptor);
    }
    errno = EBUSY;
    return -1;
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

// The temporary made, holding byte and synced: its lock's descriptor, to be closed
// once the file is in place. -1 (errno saying why, the temporary removed) when a step
// failed after it was made; made says whether it was.
int writeTemporary(const std::string& temporary, std::uint8_t byte, bool& made) {
    const int descriptor = makeTemporary(temporary);
    made = descriptor >= 0;
    if (!made) return -1;
    // The lock stays with the duplicate; closing the first still reports a failed write.
    const int lock = dup(descriptor);
    bool written = lock >= 0 && write(descriptor, &byte, 1) == 1 && syncSource(descriptor) == 0;
    int error = errno;
    if (close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    if (written) return lock;
    unlinkKeepingError(temporary);
    if (lock >= 0) closeKeepingError(lock);
    return -1;
}

// A temporary of base's: base.new.NUMBER, or the fixed name base.new that releases
// before the per-copy names used.
bool isTemporaryOf(const char* name, const char* base) {
    const std::size_t baseLength = std::strlen(base);
    const std::size_t markLength = std::strlen(TemporaryMark);
    if (std::strncmp(name, base, baseLength) != 0) return false;
    const char* rest = name + baseLength;
    if (std::strcmp(rest, EarlierTemporaryMark) == 0) return true;
    if (std::strncmp(rest, TemporaryMark, markLength) != 0) return false;
    const char* digits = rest + markLength;
    if (*digits < '1' || *digits > '9') return false;
    return std::strspn(digits, "0123456789") == std::strlen(digits);
}

}  // namespace

std::string temporaryFor(const char* path) { return std::string(path) + TemporaryMark + std::to_string(getpid()); }

void removeStaleTemporaries(const char* path) {
    const std::string directory = directoryOf(path);
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return;
    const char* base = baseNameOf(path);
    while (const dirent* entry = readdir(listing)) {
        // Only a file whose lock is free: the copy that holds it may be about to rename it.
        if (isTemporaryOf(entry->d_name, base)) removeUnlessLocked(dirfd(listing), entry->d_name);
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
    const int lock = writeTemporary(temporary, byte, made);
    if (lock < 0) return made ? Replacement::NotStored : Replacement::TemporaryNotMade;
    const bool renamed = renameSource(temporary.c_str(), path) == 0;
    if (!renamed) unlinkKeepingError(temporary);
    closeKeepingError(lock);  // the lock ends once the file is in place, or gone
    if (!renamed) return Replacement::NotStored;
    return syncDirectoryOf(path) ? Replacement::Done : Replacement::NotStored;
}

Replacement createWithByte(const char* path, std::uint8_t byte) {
    const std::string temporary = temporaryFor(path);
    bool made = false;
    const int lock = writeTemporary(temporary, byte, made);
    if (lock < 0) return made ? Replacement::NotStored : Replacement::TemporaryNotMade;
    if (linkSource(temporary.c_str(), path) != 0) {
        // A file system without hard links: EPERM (FAT), EOPNOTSUPP (some network
        // ones), EMLINK (the browser's), ENOSYS.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS) {
            if (renameSource(temporary.c_str(), path) == 0) {
                closeKeepingError(lock);
                return syncDirectoryOf(path) ? Replacement::Done : Replacement::NotStored;
            }
        }
        const Replacement failed = errno == EEXIST ? Replacement::AlreadyThere : Replacement::NotStored;
        unlinkKeepingError(temporary);
        closeKeepingError(lock);
        return failed;
    }
    // The file now has two names; the temporary one goes before the one sync of the
    // directory that makes both changes last.
    unlinkKeepingError(temporary);
    closeKeepingError(lock);
    return syncDirectoryOf(path) ? Replacement::Done : Replacement::NotStored;
}

}  // namespace kulibrix
