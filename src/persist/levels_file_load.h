#pragma once
// Reading a levels file's bytes from the disk, for the game and the levels tool. Only a
// plain file is read, and opening never waits: a FIFO or a device named by mistake is
// refused, not opened.

#include <string>
#include <vector>

#include "play/levels_file.h"

namespace kulibrix {

// Puts the file's bytes in bytes, at most one past the largest levels file (so that
// the reader can tell one too large) and returns 0; or returns -1 with why it cannot
// be read ("is a directory", "Too many levels of symbolic links", ...) in why.
int loadLevelsFile(const char* path, std::string& bytes, std::string& why);

// Loads and reads the file at path: 0 with its levels and its bytes, or -1 with the one
// line that refuses it in refusal, "PROGRAM: PATH:LINE: fault" (without the line number
// where no line is at fault), without its line end.
int takeLevelsFrom(const char* path, const char* program, std::vector<FileLevel>& levels, std::string& bytes,
                   std::string& refusal);

}  // namespace kulibrix
