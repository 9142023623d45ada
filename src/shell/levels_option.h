#pragma once
// Playing a levels file: read whole before anything else starts, its levels in place
// of the built-in ones, its progress in a folder of its own named after its content.

#include <string>

namespace kulibrix {

// The folder of a levels file's progress below the player's directory, for a file of
// these bytes: levels/ and the bytes' SHA-256.
std::string levelsProgressFolder(const std::string& bytes);

// Reads the file at path and, when it is a levels file without fault, plays its levels
// from now on and returns 0; nothing is created yet. Otherwise returns -1 with the one
// line naming the file, the line at fault and what is wrong in refusal.
int takeLevelsFile(const char* path, std::string& refusal);

// Makes the folder of the taken file's progress (levels/ and the file's own below it)
// and points the progress file there; nothing without a taken file. -1, after one line
// saying why, when a folder cannot be made: the game then runs without storing.
int prepareLevelsProgress();

}  // namespace kulibrix
