/*
 * Implements the oss mixer functions over one global Recording in place of a device. Tests set its
 * switches and read back its counters and writes; reset restores the defaults.
 */
#include "fake_oss_mixer.h"

#include "persist/oss_mixer.h"

namespace kulibrix {

namespace fake_mixer {
Recording mixer;
void reset() { mixer = Recording{}; }
}  // namespace fake_mixer

namespace oss {

namespace {
constexpr int FakeHandle = 7;
bool isFakeDevice(int handle) { return fake_mixer::mixer.devicePresent && handle == FakeHandle; }
}  // namespace

int openMixer() {
    // Counted even when the open then fails.
    ++fake_mixer::mixer.opens;
    return fake_mixer::mixer.devicePresent ? FakeHandle : -1;
}

int readMasterVolume(int mixer, std::int32_t* word) {
    if (!isFakeDevice(mixer) || fake_mixer::mixer.readsFail) return -1;
    *word = fake_mixer::mixer.deviceVolume;
    return 0;
}

int writeMasterVolume(int mixer, std::int32_t* word) {
    if (!isFakeDevice(mixer)) return -1;
    // The hook runs first, so it still sees the old volume and a list without this word.
    if (fake_mixer::mixer.beforeWrite != nullptr) fake_mixer::mixer.beforeWrite();
    fake_mixer::mixer.writes.push_back(*word);
    fake_mixer::mixer.deviceVolume = *word;
    return 0;
}

void closeMixer(int mixer) {
    if (isFakeDevice(mixer)) ++fake_mixer::mixer.closes;
}

}  // namespace oss
}  // namespace kulibrix
