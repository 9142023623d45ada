#pragma once
// Putting the game's one-byte files on the disk so that a kill, a power cut or a full
// disk never leaves them empty, and so that two copies of the game running at once
// never touch each other's half-made files.

#include <cstdint>
#include <cstdio>
#include <string>

namespace kulibrix {

// The calls after which a written byte is on the disk for good, and in place. The game
// uses the system's; a test puts its own in to see them made or to make one fail.
extern int (*syncSource)(int descriptor);                      // fsync
extern int (*renameSource)(const char* from, const char* to);  // rename
extern int (*linkSource)(const char* from, const char* to);    // link

enum class Replacement {
    Done,
    TemporaryNotMade,  // this copy's temporary could not be made as a new plain file
    NotStored,         // it was made, but the byte did not reach the disk in place
    AlreadyThere,      // createWithByte only: another copy made the file first
};

// The name beside path that this copy of the game writes first: path.new.PID, so that
// each running copy has its own. The copy holds a lock on it (flock) for as long as it
// has it: the lock, not the number, says the file is live, as a copy in another PID
// namespace sees other numbers.
std::string temporaryFor(const char* path);

// Removes the temporaries for path that copies no longer running left behind, as a
// kill leaves them: each plain file path.new.NUMBER, or path.new as earlier releases
// named it, whose lock it can take. One whose lock is held stays; so does anything
// that is not a plain file, and a link is never followed.
void removeStaleTemporaries(const char* path);

// Names, in one line on standard error, the temporary for path that could not be made
// (errno saying why).
void sayTemporaryNotMade(const char* path);

// Makes path a file holding only byte: written to this copy's temporary, synced,
// renamed over path, and the directory synced, so that path holds its old contents or
// the byte, never less, and keeps the byte after a power cut. The temporary is made
// only as a new plain file and locked until it is in place, after a stale one of this
// process's name is removed: a link planted there is removed, never followed, and a
// file another copy holds locked there is left (TemporaryNotMade, EBUSY). On failure errno says why, path is
// untouched (unless only the directory sync failed) and no temporary is left behind.
Replacement replaceWithByte(const char* path, std::uint8_t byte);

// The same for a path that does not exist yet, except that it never replaces one that
// appeared meanwhile (AlreadyThere): the temporary is linked in at path, not renamed,
// so a copy that made and opened path first keeps the very file it has open. Where
// the file system has no hard links (link fails with EPERM, EOPNOTSUPP, EMLINK or
// ENOSYS) it is renamed, as replaceWithByte does.
Replacement createWithByte(const char* path, std::uint8_t byte);

// Flushes the stream and syncs its file; false on failure, with errno saying why.
bool syncStream(std::FILE* stream);

}  // namespace kulibrix
