#pragma once
// How long the frame soak runs and from which seed, read from the environment:
// KULIBRIX_SOAK_FRAMES (default DefaultSoakFrames) and KULIBRIX_SOAK_SEED (default:
// a fresh seed, printed so that a failing run can be repeated).

#include <cstdint>
#include <string>

namespace kulibrix::soak {

// Keeps the frame soak of `make test` under about a minute on two cores with the
// sanitizers; `make soak-long` runs a million frames or more.
constexpr std::uint64_t DefaultSoakFrames = 400'000;

struct SoakSettings {
    std::uint64_t frames = DefaultSoakFrames;
    std::uint64_t seed = 0;
    std::string error;  // a variable that is set but is not a number
};

SoakSettings soakSettingsFromEnvironment();

}  // namespace kulibrix::soak
