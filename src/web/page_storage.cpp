#include "web/page_storage.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "persist/durable_write.h"
#include "persist/master_volume.h"

namespace kulibrix::web {

namespace {

bool filesChanged = false;
int storedVolume = -1;  // the level the settings file holds, -1 before the first look

int syncAndNote(int descriptor) {
    const int result = fsync(descriptor);
    filesChanged = true;
    return result;
}

int renameAndNote(const char* from, const char* to) {
    const int result = std::rename(from, to);
    filesChanged = true;
    return result;
}

}  // namespace

void startPageStorage() {
    syncSource = syncAndNote;
    renameSource = renameAndNote;
}

void saveChangedSettings() {
    // At start-up the loaded level is what the file holds (or the default, stored at
    // the first change).
    if (storedVolume < 0) storedVolume = MasterVolume;
    if (MasterVolume == storedVolume) return;
    saveSettings();
    storedVolume = MasterVolume;
}

void storeChangedFiles() {
    if (!filesChanged) return;
    filesChanged = false;
    EM_ASM({ Module.kulibrixStoreFiles(); });
}

}  // namespace kulibrix::web
