#pragma once
// One start-up of the real game in a working directory of the test's: started,
// left running until it is up, then ended with SIGTERM as a desktop session would.
// A sanitizer report in the child becomes an exit status of its own.

#include <filesystem>
#include <string>

namespace kulibrix::soak {

constexpr int AddressSanitizerExit = 99;
constexpr int UndefinedBehaviourExit = 98;

struct StartUpResult {
    int exitStatus = -1;  // -1: killed by a signal, or had to be killed
    std::string output;   // standard output
    bool cameUp = false;  // the progress file was there before SIGTERM: start-up waited on nothing
};

// Runs the game, its sound going to a file, until that file appears (SDL has taken
// over SIGTERM), then until the progress file is there (the sounds are loaded) or the
// wait for it is over, then sends SIGTERM and waits.
StartUpResult startAndTerminate(const std::filesystem::path& workingDirectory);

}  // namespace kulibrix::soak
