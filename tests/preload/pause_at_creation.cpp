// Preloaded into the game, it holds the game at the moment a file is created, so that a
// test can order what two copies of the game (or a signal and the game) do. The first
// file the game creates whose name contains $KULIBRIX_PAUSE_AT is made as usual; then,
// once the game has taken that file's lock (flock), before the lock's call returns, the
// game waits on the FIFO $KULIBRIX_PAUSE_DIR/paused.PID, which this makes, until the
// test writes a byte to it. A file the game creates without locking it holds nothing.

// open and open64 are defined here under their own names, as the system declares them
// without large-file renaming or inline checking.
#undef _FORTIFY_SOURCE
#undef _TIME_BITS
#undef _FILE_OFFSET_BITS

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool paused = false;     // only the first such creation waits
int createdAtMark = -1;  // the descriptor of that creation, until its lock is taken

using OpenCall = int (*)(const char*, int, ...);
using FlockCall = int (*)(int, int);

OpenCall realCall(const char* name) { return reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, name)); }

void noteIfCreated(const char* path, int flags, int descriptor) {
    const char* mark = std::getenv("KULIBRIX_PAUSE_AT");
    if (paused || createdAtMark >= 0 || descriptor < 0 || (flags & O_CREAT) == 0 || mark == nullptr ||
        std::strstr(path, mark) == nullptr) {
        return;
    }
    createdAtMark = descriptor;
}

void waitForTheTest() {
    const char* directory = std::getenv("KULIBRIX_PAUSE_DIR");
    if (directory == nullptr) return;
    paused = true;
    const std::string fifo = std::string(directory) + "/paused." + std::to_string(getpid());
    const std::string made = fifo + ".tmp";
    // Opened for reading and writing before it gets the name the test waits for: the
    // open does not wait for the test, and the test's byte stays in the FIFO however a
    // signal to the game interrupts the read. (A plain reading open waits for a writer
    // and, interrupted, can miss one that came and went meanwhile.)
    static const OpenCall realOpen = realCall("open");
    if (mkfifo(made.c_str(), 0600) != 0) return;
    const int waiting = realOpen(made.c_str(), O_RDWR | O_CLOEXEC);
    if (waiting < 0 || rename(made.c_str(), fifo.c_str()) != 0) return;
    char byte = 0;
    while (read(waiting, &byte, 1) != 1) {
    }
    close(waiting);
    unlink(fifo.c_str());
}

int openPassingOn(const char* name, const char* path, int flags, va_list arguments) {
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    static const OpenCall realOpen = realCall("open");
    static const OpenCall realOpen64 = realCall("open64");
    const int descriptor = (std::strcmp(name, "open") == 0 ? realOpen : realOpen64)(path, flags, mode);
    noteIfCreated(path, flags, descriptor);
    return descriptor;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openPassingOn("open", path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openPassingOn("open64", path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

extern "C" int flock(int descriptor, int operation) {
    static const auto realFlock = reinterpret_cast<FlockCall>(dlsym(RTLD_NEXT, "flock"));
    const int result = realFlock(descriptor, operation);
    if (result == 0 && descriptor == createdAtMark && (operation & LOCK_EX) != 0) {
        createdAtMark = -1;
        waitForTheTest();
    }
    return result;
}
