#include "subprocess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace kulibrix::testing_support {

Child startGame(const std::filesystem::path& workingDirectory, const std::vector<std::string>& environment,
                bool captureErrors, const std::vector<std::string>& runner,
                const std::vector<std::string>& gameArguments) {
    int pipeEnds[2];
    int errorEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0) return {};
    if (captureErrors && pipe(errorEnds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (captureErrors) {
            dup2(errorEnds[1], STDERR_FILENO);
            close(errorEnds[0]);
            close(errorEnds[1]);
        }
        if (chdir(workingDirectory.c_str()) != 0) _exit(127);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> arguments;
        for (const std::string& argument : runner) arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(const_cast<char*>(KULIBRIX_BINARY));
        for (const std::string& argument : gameArguments) arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        if (runner.empty()) execv(KULIBRIX_BINARY, arguments.data());
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (captureErrors) close(errorEnds[1]);
    return {pid, pipeEnds[0], errorEnds[0]};
}

std::vector<std::string> sanitizerEnvironment(const std::string& moreAsan, const std::string& moreUbsan) {
    const auto extended = [](const char* name, const std::string& more) {
        // The child's putenv replaces the whole variable, so the caller's value is carried over in
        // front. With ASAN_OPTIONS=a=1 and moreAsan b=2 the result is
        // ASAN_OPTIONS=a=1:fast_unwind_on_malloc=0:b=2.
        const char* current = std::getenv(name);
        std::string value = std::string(name) + "=" + (current != nullptr ? std::string(current) : "");
        if (!more.empty()) value += (current != nullptr ? ":" : "") + more;
        return value;
    };
    // Full stacks reach the library that made a kept allocation, past libraries built
    // without frame pointers.
    return {
        extended("ASAN_OPTIONS", "fast_unwind_on_malloc=0" + (moreAsan.empty() ? "" : ":" + moreAsan)),
        extended("UBSAN_OPTIONS", moreUbsan),
        extended("LSAN_OPTIONS", std::string("print_suppressions=0:suppressions=") + KULIBRIX_SOURCE_DIR +
                                     "/tests/support/lsan_suppressions.txt"),
    };
}

std::vector<std::string> withSanitizerSettings(std::vector<std::string> settings) {
    for (std::string& setting : sanitizerEnvironment()) settings.push_back(std::move(setting));
    return settings;
}

int waitForExit(Child& child, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs.
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon and leaves no zombie.
            waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
std::string readToEnd(int& pipeEnd) {
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeEnd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnd);
    // The reference clears the field in the caller's Child, so a closed descriptor number is not
    // kept.
    pipeEnd = -1;
    return text;
}
}  // namespace

std::string readAll(Child& child) { return readToEnd(child.stdoutPipe); }

std::string readAllErrors(Child& child) { return readToEnd(child.stderrPipe); }

std::vector<std::string> soundToFile(const std::filesystem::path& file) {
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string()};
}

bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace kulibrix::testing_support
