#pragma once
// The soak's player: a seeded random walk over key events, held keys and the gaps
// between frames. Key events are weighted by screen, so that the walk leaves the title
// and credits soon, moves about the menu, and plays long enough for time-ups.

#include <SDL/SDL.h>

#include <array>
#include <cstdint>
#include <random>

#include "shell/screen_machine.h"

namespace kulibrix::soak {

struct KeyEvent {
    bool pressed;
    SDLKey key;
};

constexpr int MaxEventsPerFrame = 4;

struct FrameEvents {
    int count = 0;
    std::array<KeyEvent, MaxEventsPerFrame> events{};
};

using HeldKeys = std::array<Uint8, SDLK_LAST>;

class KeyWalk {
public:
    explicit KeyWalk(std::uint64_t seed) : random_(seed) {}

    // Milliseconds to the next frame: mostly under 40, sometimes 100 to 400, now and
    // then over 1500 (a stall longer than the time-up and completion displays).
    Uint32 nextGap();

    // The key events of one frame for the screen that is active; every event also
    // updates the held keys, as SDL's keyboard state would.
    FrameEvents nextEvents(ScreenState state, HeldKeys& held);

    // Now and then the held keys change without an event: any of the arrows, and
    // keys the game does not read.
    void maybeShuffleHeldKeys(HeldKeys& held);

    // In a marathon the walk neither gives up nor restarts a level, so that a run of
    // cleared levels can reach the final level and wrap round to the first.
    void setMarathon(bool on) { marathon_ = on; }
    bool marathon() const { return marathon_; }

    // True with the given probability.
    bool chance(double probability);

private:
    SDLKey pickKey(ScreenState state);

    std::mt19937_64 random_;
    bool marathon_ = false;
};

}  // namespace kulibrix::soak
