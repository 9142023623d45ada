#pragma once
// A test body run in a child process of the test's, for what may end or hold up the
// process that runs it: a signal's default action, an open or a read that waits.

#include <chrono>
#include <functional>
#include <string>

namespace kulibrix::testing_support {

struct ChildEnd {
    bool exited = false;  // false: ended by a signal, or killed at the time limit
    int status = -1;      // the exit status: 0 when the body passed, 1 when it failed
    int signal = 0;       // the signal that ended it, if one did
    bool timedOut = false;
};

// Runs body in a forked child, whose assertions report as usual; the child ends with
// status 0 when they all passed. Killed after limit.
ChildEnd runInChild(const std::function<void()>& body, std::chrono::milliseconds limit);

// How the child ended, in words, for a failure message.
std::string describe(const ChildEnd& end);

}  // namespace kulibrix::testing_support
