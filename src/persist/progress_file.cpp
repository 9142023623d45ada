#include "persist/progress_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "persist/durable_write.h"
#include "persist/game_file.h"
#include "play/level_set.h"

namespace kulibrix {

namespace {

// data/password.ini, or a levels file's own (useProgressFile).
const char* ProgressFile = "data/password.ini";

std::FILE* progressStream = nullptr;
int storeRefused = 0;  // why a file that could only be opened for reading takes no byte

void sayCannotOpen(const char* name, int error) {
    std::fprintf(stderr, "Kulibrix: cannot open or create %s: %s\n", name, gameFileFailure(error));
}

void sayCannotStore(int error) {
    std::fprintf(stderr, "Kulibrix: cannot store the progress in %s: %s\n", ProgressFile, gameFileFailure(error));
}

// Opens the file that is there, or names why it cannot be opened.
void openExistingProgressFile() {
    progressStream = openGameFile(ProgressFile, O_RDWR);
    if (progressStream == nullptr) sayCannotOpen(ProgressFile, errno);
}

// Only a missing file is created, and whole: a kill or a full disk at the first start
// must not leave an empty file, which would stay "nothing stored" for good. Another
// copy of the game starting at the same moment may create it first: its file is the
// one both then use.
void createProgressFile() {
    Replacement made = createWithByte(ProgressFile, 0);
    // A name that is taken yet opens nothing is a link to nowhere: replaced, as before.
    if (made == Replacement::AlreadyThere && access(ProgressFile, F_OK) != 0 && errno == ENOENT) {
        made = replaceWithByte(ProgressFile, 0);
    }
    switch (made) {
        case Replacement::Done:
        case Replacement::AlreadyThere:
            openExistingProgressFile();
            break;
        case Replacement::TemporaryNotMade:
            // Without data/ the file itself is what the player misses.
            if (errno == ENOENT) {
                sayCannotOpen(ProgressFile, errno);
            } else {
                sayTemporaryNotMade(ProgressFile);
            }
            break;
        case Replacement::NotStored:
            sayCannotOpen(ProgressFile, errno);
            break;
    }
}

}  // namespace

void useProgressFile(const char* path) { ProgressFile = path; }

void openProgressFile() {
    storeRefused = 0;
    // A kill during an earlier first start can leave a temporary behind.
    removeStaleTemporaries(ProgressFile);
    progressStream = openGameFile(ProgressFile, O_RDWR);
    if (progressStream != nullptr) return;
    int error = errno;
    if (error == ENOENT) {
        createProgressFile();
        return;
    }
    if (error == EACCES || error == EROFS) {
        // A file the player may not write still names the level to resume.
        progressStream = openGameFile(ProgressFile, O_RDONLY);
        if (progressStream != nullptr) {
            storeRefused = error;
            return;
        }
        error = errno;
    }
    sayCannotOpen(ProgressFile, error);
}

int readProgress() {
    if (progressStream == nullptr) return -1;
    if (std::fseek(progressStream, 0, SEEK_SET) != 0) return -1;
    const int stored = std::getc(progressStream);
    return stored == EOF ? -1 : stored;
}

void writeProgress(int levelIndex) {
    if (progressStream == nullptr) return;
    if (storeRefused != 0) {
        sayCannotStore(storeRefused);
        return;
    }
    const int next = levelIndex + 1 < playedLevelCount() ? levelIndex + 1 : 0;
    // Synced, so that the completed level survives a power cut; the game runs on
    // without it, but says so. A byte is never put where a failed seek left the stream.
    if (std::fseek(progressStream, 0, SEEK_SET) != 0 || std::putc(next, progressStream) == EOF ||
        !syncStream(progressStream)) {
        sayCannotStore(errno);
    }
}

void closeProgressFile() {
    if (progressStream == nullptr) return;
    std::fclose(progressStream);
    progressStream = nullptr;
    storeRefused = 0;
}

}  // namespace kulibrix
