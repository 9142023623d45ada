#pragma once
// The device's master volume through the OSS mixer: the four requests the game makes.
// The game links oss_mixer_device.cpp; the tests link a recording fake instead.

#include <cstdint>

namespace kulibrix::oss {

// Opens "/dev/mixer" for reading and writing; -1 when there is no such device.
int openMixer();

// The master-volume word: bits 0-7 the left level, bits 8-15 the right level.
int readMasterVolume(int mixer, std::int32_t* word);
int writeMasterVolume(int mixer, std::int32_t* word);

void closeMixer(int mixer);

}  // namespace kulibrix::oss
