/*
 * Runs a test body in a forked process and turns its end into a ChildEnd. The child reports
 * through its exit status alone, while the parent polls until the child ends or the limit passes,
 * and describe puts the result into words.
 */
#include "child_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace kulibrix::testing_support {

ChildEnd runInChild(const std::function<void()>& body, std::chrono::milliseconds limit) {
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        std::fflush(nullptr);
        // _exit skips exit handlers and static destructors, which belong to the parent's run; that
        // is also why the streams are flushed by hand just before.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ChildEnd end;
    if (pid < 0) return end;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the deadline can be checked
    // between short sleeps.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            end.timedOut = true;
            kill(pid, SIGKILL);
            // This wait blocks, but only until the kill takes effect, and it reaps the child so
            // that no zombie is left.
            waitpid(pid, &status, 0);
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

std::string describe(const ChildEnd& end) {
    if (end.timedOut) return "held up past its time limit";
    if (!end.exited) return "ended by signal " + std::to_string(end.signal);
    return "exited with status " + std::to_string(end.status);
}

}  // namespace kulibrix::testing_support
