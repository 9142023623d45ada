#pragma once
// The progress file "data/password.ini" (a levels file's game has its own, see
// useProgressFile): one raw byte, the index of the level to resume. It stays open for
// update from start-up to shutdown.

namespace kulibrix {

// Opens the file for update, or only for reading where the player may not write it
// (its level then resumes, and a completed level is named as not stored), or creates
// it holding 0. Anything but a plain file in its place, or a file that cannot be had,
// leaves the game running without it: one line on standard error, nothing stored,
// nothing resumed.
void openProgressFile();

// The file openProgressFile opens from then on, in place of data/password.ini: a levels
// file's own progress. The caller keeps path alive while the game runs.
void useProgressFile(const char* path);

// The stored byte 0 to 255, or -1 when nothing can be read.
int readProgress();

// Stores the index of the level after levelIndex (0 after the final level) and syncs
// it to the disk at once, so that switching the device off keeps it. A byte that
// cannot be stored is named in one line on standard error.
void writeProgress(int levelIndex);

void closeProgressFile();

}  // namespace kulibrix
