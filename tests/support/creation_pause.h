#pragma once
// A game started with pauseAtCreation's settings waits, once it has created the first
// file whose name contains a given part and taken its lock, until the test lets it go on
// (tests/preload/pause_at_creation.cpp). The order of two copies' steps, or of a signal
// and a step, is then the test's choice rather than the scheduler's.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kulibrix::testing_support {

// Settings (NAME=value) that hold the game at that creation, with its FIFO in directory;
// they include the sanitizer settings, since the preloaded helper comes first.
std::vector<std::string> pauseAtCreation(const std::string& namePart, const std::filesystem::path& directory);

// Waits until the game pid is held, at most timeout.
bool waitForPause(const std::filesystem::path& directory, pid_t pid, std::chrono::milliseconds timeout);

// Lets a held game go on (nothing, for a game that has ended).
void releasePause(const std::filesystem::path& directory, pid_t pid);

}  // namespace kulibrix::testing_support
