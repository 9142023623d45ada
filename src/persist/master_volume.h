#pragma once
// The master volume: the device's own loudness, chosen with TAB and BACKSPACE and
// kept in the one-byte settings file "config" between runs.

#include <cstdint>

namespace kulibrix {

extern std::uint8_t MasterVolume;      // 0 to 100 in steps of 2; 70 when nothing is stored
extern std::int32_t savedMixerVolume;  // the mixer's word found at start-up, put back at exit

constexpr std::uint8_t DefaultMasterVolume = 70;
constexpr std::uint8_t MaximumMasterVolume = 100;
constexpr std::uint8_t MasterVolumeStep = 2;

// Opens the mixer, remembers its volume, loads the settings file and applies it.
void initMasterVolume();

// Sets both channels of the master volume to level, limited to 0 to 255; nothing on a
// mixer device that opened but whose volume could not be read at start-up.
void applyMasterVolume(int level);

// Puts the mixer volume found at start-up back, if it could be read, and closes the
// mixer. The early exits of start-up do this alone; they save no settings.
void restoreMixerVolume();

// restoreMixerVolume, then saves the settings file.
void shutdownMasterVolume();

void loadSettings();
void saveSettings();

// The global volume keys: TAB lowers, BACKSPACE raises; both write the mixer every time.
void lowerMasterVolume();
void raiseMasterVolume();

}  // namespace kulibrix
