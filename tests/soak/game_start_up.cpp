#include "game_start_up.h"

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "subprocess.h"

namespace kulibrix::soak {

namespace {

using namespace std::chrono_literals;

constexpr auto UpTimeout = 30s;  // the sanitized game may start slowly on a loaded machine
constexpr auto FramesBeforeSigterm = 300ms;
constexpr auto ExitTimeout = 30s;

// The child's sanitizer settings, with a distinct exit status for each kind of report.
std::vector<std::string> sanitizerEnvironment() {
    return testing_support::sanitizerEnvironment(
        "exitcode=" + std::to_string(AddressSanitizerExit),
        "halt_on_error=1:print_stacktrace=1:exitcode=" + std::to_string(UndefinedBehaviourExit));
}

}  // namespace

StartUpResult startAndTerminate(const std::filesystem::path& workingDirectory) {
    const std::filesystem::path sound = workingDirectory / "sound.raw";
    std::vector<std::string> environment = testing_support::soundToFile(sound);
    for (std::string& setting : sanitizerEnvironment()) environment.push_back(std::move(setting));
    testing_support::Child child = testing_support::startGame(workingDirectory, environment);
    StartUpResult result;
    if (child.pid <= 0) return result;

    // The sound file appears once SDL turns SIGTERM into a quit request; a child that
    // dies before is found by the wait for its exit.
    testing_support::waitForFile(sound, UpTimeout);
    // SIGTERM breaks a blocking open, so a start-up stuck on a file is seen here or never.
    result.cameUp = testing_support::waitForFile(workingDirectory / "data" / "password.ini", UpTimeout);
    std::this_thread::sleep_for(FramesBeforeSigterm);

    kill(child.pid, SIGTERM);
    result.exitStatus = testing_support::waitForExit(child, ExitTimeout);
    result.output = testing_support::readAll(child);
    return result;
}

}  // namespace kulibrix::soak
