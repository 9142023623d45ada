#pragma once
// Putting the game's one-byte files on the disk so that a kill, a power cut or a full
// disk never leaves them empty.

#include <cstdint>
#include <cstdio>
#include <string>

namespace kulibrix {

// The two calls after which a written byte is on the disk for good, and in place. The
// game uses the system's; a test puts its own in to see them made or to make one fail.
extern int (*syncSource)(int descriptor);                  // fsync
extern int (*renameSource)(const char* from, const char* to);  // rename

enum class Replacement {
    Done,
    TemporaryNotMade,  // path.new could not be made as a new plain file
    NotStored,         // it was made, but the byte did not reach the disk in place
};

// The name beside path that replaceWithByte writes first.
std::string temporaryFor(const char* path);

// Names, in one line on standard error, the temporary for path that could not be made
// (errno saying why): whatever stands in its way would block every save.
void sayTemporaryNotMade(const char* path);

// Makes path a file holding only byte: written to path.new beside it, synced, renamed
// over path, and the directory synced, so that path holds its old contents or the
// byte, never less, and keeps the byte after a power cut. path.new is made only as a
// new plain file, after a stale one is removed by name: a link planted there is
// removed, never followed. On failure errno says why, path is untouched (unless only
// the directory sync failed) and no path.new is left behind.
Replacement replaceWithByte(const char* path, std::uint8_t byte);

// Flushes the stream and syncs its file; false on failure, with errno saying why.
bool syncStream(std::FILE* stream);

}  // namespace kulibrix
