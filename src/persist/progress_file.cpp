#include "persist/progress_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "persist/durable_write.h"
#include "play/level_record.h"

namespace kulibrix {

namespace {

constexpr const char* ProgressFile = "data/password.ini";

std::FILE* progressStream = nullptr;

}  // namespace

void openProgressFile() {
    progressStream = std::fopen(ProgressFile, "r+");
    if (progressStream != nullptr) return;

    // Only a missing file is created, and whole: a kill or a full disk at the first
    // start must not leave an empty file, which would stay "nothing stored" for good.
    if (errno == ENOENT && replaceWithByte(ProgressFile, 0)) progressStream = std::fopen(ProgressFile, "r+");
    if (progressStream == nullptr) {
        std::fprintf(stderr, "Kulibrix: cannot open or create %s: %s\n", ProgressFile,
                     std::strerror(errno));
    }
}

int readProgress() {
    if (progressStream == nullptr) return -1;
    std::fseek(progressStream, 0, SEEK_SET);
    const int stored = std::getc(progressStream);
    return stored == EOF ? -1 : stored;
}

void writeProgress(int levelIndex) {
    if (progressStream == nullptr) return;
    const int next = levelIndex + 1 < LevelCount ? levelIndex + 1 : 0;
    std::fseek(progressStream, 0, SEEK_SET);
    // Synced, so that the completed level survives a power cut; the game runs on
    // without it, but says so.
    if (std::putc(next, progressStream) == EOF || !syncStream(progressStream)) {
        std::fprintf(stderr, "Kulibrix: cannot store the progress in %s: %s\n", ProgressFile,
                     std::strerror(errno));
    }
}

void closeProgressFile() {
    if (progressStream == nullptr) return;
    std::fclose(progressStream);
    progressStream = nullptr;
}

}  // namespace kulibrix
