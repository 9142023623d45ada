#pragma once
// The real game binary as a child process, in a working directory of the test's.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kulibrix::testing_support {

struct Child {
    pid_t pid = -1;
    int stdoutPipe = -1;
    int stderrPipe = -1;  // only when standard error is captured
};

// Starts the game with the given extra environment (NAME=value), standard output
// captured and standard error passed through, or captured too.
// A non-empty runner (a program and its arguments, looked up on the PATH) runs the
// game, which gets gameArguments.
Child startGame(const std::filesystem::path& workingDirectory, const std::vector<std::string>& environment,
                bool captureErrors = false, const std::vector<std::string>& runner = {},
                const std::vector<std::string>& gameArguments = {});

// Sanitizer settings for a child of the sanitized game: the caller's own options,
// malloc stacks unwound in full, the suppressions of leaks that system libraries keep
// (tests/support/lsan_suppressions.txt), then moreAsan and moreUbsan.
std::vector<std::string> sanitizerEnvironment(const std::string& moreAsan = "", const std::string& moreUbsan = "");

// The given settings followed by sanitizerEnvironment().
std::vector<std::string> withSanitizerSettings(std::vector<std::string> settings);

// Waits for the child to end, at most timeout; returns its exit status, or -1 when it
// was killed by a signal or had to be killed.
int waitForExit(Child& child, std::chrono::milliseconds timeout);

// Everything the child wrote on standard output until it closed it.
std::string readAll(Child& child);

// The same for a captured standard error; read it after standard output.
std::string readAllErrors(Child& child);

// Settings that send the child's sound to a file through SDL's disk audio driver. The
// file appears when the game opens its audio device: by then SDL turns SIGTERM into a
// quit request and the game catches SIGHUP, and only the progress file and the first
// screen remain to start. The sign is the game's own, unlike a handler listed in
// /proc/PID/status, which under an emulator may be the emulator's.
std::vector<std::string> soundToFile(const std::filesystem::path& file);

// Waits until the file exists, at most timeout.
bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout);

}  // namespace kulibrix::testing_support
