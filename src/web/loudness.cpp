// The master volume in a browser, which has no mixer device: the game's own loudness.
// The volume word the game writes sets the mixer library's volume of every effect
// channel and of the tune; nothing is read or put back, the page's loudness is the game's.
#include <SDL/SDL_mixer.h>

#include "persist/oss_mixer.h"
#include "web/loudness.h"

namespace kulibrix::oss {

namespace {
constexpr int NoDevice = -1;
constexpr int LevelMask = 0xFF;  // the left channel's level; the game writes both alike
int appliedLevel = -1;           // -1 until the game first writes a level
}  // namespace

// No device, as on a desktop without one: the game still writes every level, which sets
// the page's loudness, and reads nothing to put back.
int openMixer() { return NoDevice; }

int readMasterVolume(int /*mixer*/, std::int32_t* /*word*/) { return -1; }

int writeMasterVolume(int /*mixer*/, std::int32_t* word) {
    appliedLevel = *word & LevelMask;
    web::applyLoudness();
    return 0;
}

void closeMixer(int /*mixer*/) {}

}  // namespace kulibrix::oss

namespace kulibrix::web {

int mixerVolumeFor(int level) {
    constexpr int FullLevel = 100;
    if (level <= 0) return 0;
    if (level >= FullLevel) return MIX_MAX_VOLUME;
    return (level * MIX_MAX_VOLUME + FullLevel / 2) / FullLevel;
}

void applyLoudness() {
    // The level is first written before the audio device is open, when the mixer has
    // no channels to set (and divides by their count), and opening the device gives
    // every channel full volume: so the level is applied again once it is open.
    if (oss::appliedLevel < 0 || Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) return;
    const int volume = mixerVolumeFor(oss::appliedLevel);
    Mix_Volume(-1, volume);
    Mix_VolumeMusic(volume);
}

}  // namespace kulibrix::web
