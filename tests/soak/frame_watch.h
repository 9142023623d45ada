#pragma once
// What the frame soak checks after every frame, whatever the player did, and what it
// counts on the way.

#include <array>
#include <cstdint>
#include <string>

#include <SDL/SDL.h>

#include "shell/screen_machine.h"

namespace kulibrix::soak {

constexpr int ScreenStateCount = 5;  // Boot, Title, Menu, Play, Credits
constexpr int BallColourCount = 4;   // red, blue, green, purple

struct SoakTally {
    std::array<std::uint64_t, ScreenStateCount> framesIn{};   // frames ended on each screen
    std::array<std::uint64_t, ScreenStateCount> entriesOf{};  // frames on which a screen became active
    std::uint64_t levelEntries = 0;
    std::uint64_t completions = 0;
    std::uint64_t gamesFinished = 0;  // completions of the final level
    std::uint64_t timeUps = 0;
    std::uint64_t restarts = 0;       // new start-ups after the Menu's Exit
    std::uint64_t boardsCleared = 0;  // levels the soak cleared by hand
    std::uint64_t marathons = 0;      // runs of cleared levels up to the final one
};

class FrameWatch {
public:
    // Checks the frame just drawn against the one before it: empty when all holds,
    // otherwise what broke.
    std::string afterFrame(SoakTally& tally);

private:
    std::string checkLevel(SoakTally& tally);

    ScreenState previousState_ = ScreenState::Boot;
    bool inLevel_ = false;  // the previous frame ended in Play
    int levelIndex_ = 0;
    Uint32 levelStartTick_ = 0;
    Uint32 timeUpTick_ = 0;
    Uint32 levelDoneTick_ = 0;
    std::array<int, BallColourCount> ballsOf_{};
};

}  // namespace kulibrix::soak
