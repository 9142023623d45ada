#pragma once
// Opening the game's own two files. Other programs of the player's can write the
// directory they live in, so whatever stands at their names is looked at before it
// is used: only a plain file is read or written, and opening never waits.

#include <cstdio>

namespace kulibrix {

// errno after openGameFile when something other than a plain file or a directory (a
// FIFO, a device, a socket) stands at the name; a directory gives EISDIR.
constexpr int NotAPlainFile = 0x10000;

// Opens path for reading (access O_RDONLY) or for update (O_RDWR), following a link
// the player made. Null when it cannot, with errno saying why.
std::FILE* openGameFile(const char* path, int access);

// The words for a failure of the game's files: strerror's, or those of NotAPlainFile.
const char* gameFileFailure(int error);

}  // namespace kulibrix
