#pragma once
// Looking at a sound file before the mixer loads it. SDL 1.2's own WAV loader sets
// aside the memory a chunk's header claims before it reads the chunk, so ten
// kilobytes of garbage can make it ask for gigabytes, and a FIFO at a data file's
// name would hold the mixer's open for good. Such a file is left out, as a missing one
// is, and the game stays silent there.

#include <cstdio>

namespace kulibrix {

// False when the stream is a RIFF file with a chunk, up to and including the sample
// data, that claims more bytes than follow it. A stream that is not RIFF is not judged
// here: true, and the mixer's own checks decide.
bool riffChunksFit(std::FILE* stream);

// True when path names a plain file that the mixer may read: riffChunksFit holds.
bool soundFileFits(const char* path);

}  // namespace kulibrix
