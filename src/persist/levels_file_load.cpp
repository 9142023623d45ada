#include "persist/levels_file_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kulibrix {

namespace {

int refuse(std::string& why, std::string reason) {
    why = std::move(reason);
    return -1;
}

}  // namespace

int loadLevelsFile(const char* path, std::string& bytes, std::string& why) {
    bytes.clear();
    // O_NONBLOCK: a FIFO must not hold the open until a writer comes.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return refuse(why, std::strerror(errno));
    struct stat status {};
    int result = 0;
    if (fstat(descriptor, &status) != 0) {
        result = refuse(why, std::strerror(errno));
    } else if (S_ISDIR(status.st_mode)) {
        result = refuse(why, "is a directory, not a levels file");
    } else if (!S_ISREG(status.st_mode)) {
        result = refuse(why, "is not a plain file (a FIFO, a device or a socket)");
    }
    char buffer[4096];
    while (result == 0 && bytes.size() <= MaxLevelsFileBytes) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) result = refuse(why, std::strerror(errno));
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    if (bytes.size() > MaxLevelsFileBytes + 1) bytes.resize(MaxLevelsFileBytes + 1);
    return result;
}

int takeLevelsFrom(const char* path, const char* program, std::vector<FileLevel>& levels, std::string& bytes,
                   std::string& refusal) {
    const std::string named = std::string(program) + ": " + path;
    std::string why;
    if (loadLevelsFile(path, bytes, why) != 0) {
        refusal = named + ": " + why;
        return -1;
    }
    LevelsFileReading reading = readLevelsFile(bytes);
    if (reading.error.empty()) {
        levels = std::move(reading.levels);
        return 0;
    }
    const std::string line = reading.errorLine > 0 ? ":" + std::to_string(reading.errorLine) : "";
    refusal = named + line + ": " + reading.error;
    return -1;
}

}  // namespace kulibrix
