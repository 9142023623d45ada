#pragma once
// The game's clock and held keys, the two things a frame reads from the platform.
// The game reads SDL's tick counter and keyboard state (and the gamepad's held
// directions); a test puts its own clock and keyboard in.

#include <SDL/SDL.h>

#include "shell/gamepad.h"

namespace kulibrix {

extern Uint32 (*tickSource)();
extern Uint8* (*keyStateSource)(int* count);

// Milliseconds since SDL_Init. A stamp of 0 means none, so the one millisecond in 49.7
// days at which the counter passes 0 is read as 1: an activity starting then still runs.
inline Uint32 now() {
    const Uint32 tick = tickSource();
    return tick != 0 ? tick : 1;
}

// A running activity is a stamp holding its start tick, 0 meaning none. Durations are
// unsigned 32-bit differences, so they stay right when the counter wraps.
inline Uint32 since(Uint32 stamp) { return now() - stamp; }

// A key is held on the keyboard or, for an arrow, on the gamepad.
inline bool isHeld(SDLKey key) { return keyStateSource(nullptr)[key] != 0 || gamepad::holds(key); }

// ---- A stopped game's clock stands still
//
// While the game is stopped (SIGSTOP and SIGCONT, a laptop's suspend, a debugger) no
// frame is drawn and the player sees nothing, so that time is not play time: a level's
// countdown, a step and a banner go on from where they were, as in the browser while
// the page is hidden. In play the clock is read every frame, so a reading more than
// LongestFrameGap after the one before, or the first reading after SIGCONT, marks a
// stop; the time between the two readings is left out. Every other reading is the
// platform's own count less what was left out before, so normal play is timed as
// ever.

constexpr Uint32 LongestFrameGap = 1000;

struct StopClock {
    Uint32 stoppedTotal = 0;  // milliseconds left out so far
    Uint32 lastTicks = 0;     // the platform's count at the last reading
    bool started = false;     // false until the first reading
};

// The game's time for the platform's count ticks (unsigned, so it wraps alike);
// continued: SIGCONT arrived since the last reading.
Uint32 runningTime(StopClock& clock, Uint32 ticks, bool continued);

// What the desktop game's clock reads: SDL_GetTicks, or a test's own count.
extern Uint32 (*platformTicks)();
extern StopClock gameClock;

// runningTime of gameClock for platformTicks and SIGCONT: the desktop's tickSource.
Uint32 gameTicks();

// Notes each SIGCONT from now on, for gameTicks.
void followContinues();

}  // namespace kulibrix
