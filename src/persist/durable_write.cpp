#include "persist/durable_write.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace kulibrix {

int (*syncSource)(int descriptor) = fsync;
int (*renameSource)(const char* from, const char* to) = std::rename;

bool syncStream(std::FILE* stream) { return std::fflush(stream) == 0 && syncSource(fileno(stream)) == 0; }

bool replaceWithByte(const char* path, std::uint8_t byte) {
    const std::string temporary = std::string(path) + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;

    bool stored = std::fputc(byte, file) != EOF && syncStream(file);
    int error = errno;
    if (std::fclose(file) != 0 && stored) {
        stored = false;
        error = errno;
    }
    if (stored && renameSource(temporary.c_str(), path) != 0) {
        stored = false;
        error = errno;
    }
    if (!stored) {
        std::remove(temporary.c_str());
        errno = error;
    }
    return stored;
}

}  // namespace kulibrix
