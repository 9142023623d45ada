#include "persist/master_volume.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "persist/durable_write.h"
#include "persist/game_file.h"
#include "persist/oss_mixer.h"

namespace kulibrix {

std::uint8_t MasterVolume = 0;
std::int32_t savedMixerVolume = 0;

namespace {

constexpr const char* SettingsFile = "config";
constexpr int MixerNotOpen = -1;

int mixerDevice = MixerNotOpen;
bool mixerOpened = false;
bool mixerVolumeRead = false;  // a word that was never read must not be written back
bool mixerUnreadable = false;  // a device whose volume cannot be read is never written

}  // namespace

void loadSettings() {
    // A copy of the game killed during its save leaves its temporary behind.
    removeStaleTemporaries(SettingsFile);
    std::FILE* file = openGameFile(SettingsFile, O_RDONLY);
    if (file == nullptr) {
        MasterVolume = DefaultMasterVolume;
        // None at a first start; anything else in its place is named.
        if (errno != ENOENT) {
            std::fprintf(stderr, "Kulibrix: cannot read %s: %s\n", SettingsFile, gameFileFailure(errno));
        }
        return;
    }
    // An empty file leaves the volume as it was. (The count is taken, not cast away:
    // hardened builds warn about an unused fread result even through a void cast.)
    [[maybe_unused]] const std::size_t stored = std::fread(&MasterVolume, 1, 1, file);
    std::fclose(file);
}

void saveSettings() {
    const auto sayNotStored = [](int error) {
        std::fprintf(stderr, "Kulibrix: cannot store the volume in %s: %s\n", SettingsFile, std::strerror(error));
    };
    // A settings file the player made read-only keeps the volume it holds, and one that
    // cannot be looked at (a link loop) is not replaced; either way the lost change is
    // named, as every failed save is, and the old file stays.
    if (access(SettingsFile, W_OK) != 0 && errno != ENOENT) {
        sayNotStored(errno);
        return;
    }
    switch (replaceWithByte(SettingsFile, MasterVolume)) {
        case Replacement::TemporaryNotMade:
            sayTemporaryNotMade(SettingsFile);
            break;
        case Replacement::NotStored:
            sayNotStored(errno);
            break;
        case Replacement::Done:
        case Replacement::AlreadyThere:
            break;
    }
}

void applyMasterVolume(int level) {
    // A mixer whose volume could not be read could not be given it back: it is left as it was.
    if (mixerUnreadable) return;
    const std::int32_t limited = std::clamp(level, 0, 255);
    std::int32_t word = limited | limited << 8;  // left and right alike
    oss::writeMasterVolume(mixerDevice, &word);
}

void initMasterVolume() {
    if (!mixerOpened) {
        mixerDevice = oss::openMixer();
        mixerOpened = true;
    }
    mixerVolumeRead = oss::readMasterVolume(mixerDevice, &savedMixerVolume) == 0;
    mixerUnreadable = mixerDevice != MixerNotOpen && !mixerVolumeRead;
    loadSettings();
    applyMasterVolume(MasterVolume);
}

void restoreMixerVolume() {
    if (mixerVolumeRead) oss::writeMasterVolume(mixerDevice, &savedMixerVolume);
    mixerVolumeRead = false;
    mixerUnreadable = false;
    if (mixerDevice != MixerNotOpen) oss::closeMixer(mixerDevice);
    mixerDevice = MixerNotOpen;
    mixerOpened = false;
}

void shutdownMasterVolume() {
    restoreMixerVolume();
    saveSettings();
}

void lowerMasterVolume() {
    // An odd value edited into the file stops at 0 rather than wrapping round to 255.
    if (MasterVolume != 0) MasterVolume -= std::min(MasterVolume, MasterVolumeStep);
    applyMasterVolume(MasterVolume);
}

void raiseMasterVolume() {
    if (MasterVolume < MaximumMasterVolume) MasterVolume += MasterVolumeStep;
    applyMasterVolume(MasterVolume);
}

}  // namespace kulibrix
