#include "game_start_up.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "subprocess.h"

namespace kulibrix::soak {

namespace {

using namespace std::chrono_literals;

constexpr auto HandlerTimeout = 30s;    // the sanitized game may start slowly on a loaded machine
constexpr auto ProgressFileWait = 2s;
constexpr auto FramesBeforeSigterm = 300ms;
constexpr auto ExitTimeout = 30s;

// The child's sanitizer settings, with a distinct exit status for each kind of report.
std::vector<std::string> sanitizerEnvironment() {
    return testing_support::sanitizerEnvironment(
        "exitcode=" + std::to_string(AddressSanitizerExit),
        "halt_on_error=1:print_stacktrace=1:exitcode=" + std::to_string(UndefinedBehaviourExit));
}

struct ProcessView {
    bool gone = true;  // exited (a zombie) or no such process
    bool catchesSigterm = false;
};

ProcessView viewOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    ProcessView view;
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name, value;
        fields >> name >> value;
        if (name == "State:") view.gone = value == "Z" || value == "X";
        if (name == "SigCgt:") view.catchesSigterm = (std::stoull(value, nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return view;
}

}  // namespace

StartUpResult startAndTerminate(const std::filesystem::path& workingDirectory) {
    testing_support::Child child = testing_support::startGame(workingDirectory, sanitizerEnvironment());
    StartUpResult result;
    if (child.pid <= 0) return result;

    // SDL sets its SIGTERM handler, which asks the main loop to quit, as video comes up.
    const auto deadline = std::chrono::steady_clock::now() + HandlerTimeout;
    for (ProcessView view = viewOf(child.pid); !view.gone && !view.catchesSigterm; view = viewOf(child.pid)) {
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(5ms);
    }
    testing_support::waitForFile(workingDirectory / "data" / "password.ini", ProgressFileWait);
    std::this_thread::sleep_for(FramesBeforeSigterm);

    kill(child.pid, SIGTERM);
    result.exitStatus = testing_support::waitForExit(child, ExitTimeout);
    result.output = testing_support::readAll(child);
    return result;
}

}  // namespace kulibrix::soak
