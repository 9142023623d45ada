#pragma once
// Putting the game's one-byte files on the disk so that a kill, a power cut or a full
// disk never leaves them empty.

#include <cstdint>
#include <cstdio>

namespace kulibrix {

// The two calls after which a written byte is on the disk for good, and in place. The
// game uses the system's; a test puts its own in to see them made or to make one fail.
extern int (*syncSource)(int descriptor);                  // fsync
extern int (*renameSource)(const char* from, const char* to);  // rename

// Makes path a file holding only byte: written to path.new beside it, synced, then
// renamed over path, so path holds its old contents or the byte, never less. False
// on failure, with errno saying why, path untouched and path.new removed.
bool replaceWithByte(const char* path, std::uint8_t byte);

// Flushes the stream and syncs its file; false on failure, with errno saying why.
bool syncStream(std::FILE* stream);

}  // namespace kulibrix
