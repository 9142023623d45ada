#pragma once
// Looking at a sound file before the mixer loads it. SDL 1.2's own WAV loader sets
// aside the memory a chunk's header claims before it reads the chunk, so ten
// kilobytes of garbage can make it ask for gigabytes; its converter recurses without
// end on a format of no channels or a rate of a few hertz, and what a format chunk
// says decides how much it allocates; a FIFO at a data file's name would hold the
// mixer's open for good. So an effect reaches the mixer only as a PCM WAV whose header
// holds together, and the tune only as a four-channel module whose header does. Any
// other file is left out, as a missing one is, named in one line, and the game stays
// silent there.

#include <cstdio>

namespace kulibrix {

// The rates the converter brings to the device's 22050 Hz without harm.
constexpr unsigned LowestEffectRate = 4000;
constexpr unsigned HighestEffectRate = 96000;

// Why the stream cannot be played as an effect, or null when it can: a RIFF WAVE file
// whose chunks, up to and including the sample data, fit in it, and whose format
// chunk, before the samples, says PCM, 1 or 2 channels, a rate within the two above,
// 8 or 16 bits and a block alignment of those.
const char* effectFault(std::FILE* stream);

// Why the stream cannot be played as the tune, or null when it can: a module with the
// four-channel layout's tag, a song of 1 to 128 positions, patterns numbered below 128,
// sample loops inside their samples, and all its patterns and samples in the file. A
// file that another of the mixer's readers would take for its own (WAV, Ogg, MP3, ...)
// is not a module.
const char* tuneFault(std::FILE* stream);

enum class SoundKind { Effect, Tune };

// True when path names a plain file that the mixer may read as that kind. Otherwise
// false, and, unless there is no file at all, one line on standard error names it.
bool soundFileAccepted(const char* path, SoundKind kind);

}  // namespace kulibrix
