#include "persist/game_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kulibrix {

namespace {

// Sets errno for anything that is not a plain file; true for a plain file.
bool isPlainFile(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return true;
    errno = S_ISDIR(status.st_mode) ? EISDIR : NotAPlainFile;
    return false;
}

}  // namespace

std::FILE* openGameFile(const char* path, int access) {
    // Looked at before it is opened, so that a device is never opened at all.
    struct stat status {};
    if (stat(path, &status) != 0 || !isPlainFile(status)) return nullptr;

    // Without O_NONBLOCK a FIFO put there since would hold the open, or the first read,
    // for good; the descriptor's own type is what counts.
    const int descriptor = open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = nullptr;
    if (fstat(descriptor, &status) == 0 && isPlainFile(status) &&
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0) {
        stream = fdopen(descriptor, access == O_RDWR ? "r+b" : "rb");
    }
    if (stream == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return stream;
}

const char* gameFileFailure(int error) {
    return error == NotAPlainFile ? "Not a plain file" : std::strerror(error);
}

}  // namespace kulibrix
