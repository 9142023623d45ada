#pragma once
// The desktop loop's frame cap. Where nothing else paces the loop (no waiting for the
// display's refresh in the flip, or no flip at all for an unchanged picture), it sleeps
// out the rest of a refresh after each frame, to an absolute deadline so that the rate
// does not drift. The game's clock is not touched: play's timings stay as they are.

#include <cstdint>

namespace kulibrix::frame_pace {

// SDL 1.2 does not tell the display's refresh: 60 Hz, in microseconds.
constexpr std::uint64_t RefreshMicros = 16667;
// A flip that takes a quarter of a refresh or longer has waited for the display (or
// costs that much itself): the loop is paced already and adds no wait.
constexpr std::uint64_t PacedFlipMicros = RefreshMicros / 4;

// A steady clock in microseconds, and a sleep until a point on it; a test puts its own in.
extern std::uint64_t (*steadyMicros)();
extern void (*sleepUntilMicros)(std::uint64_t deadline);

// What follows a frame: the point to sleep until (0 for no sleep) and when the frame
// after the next one is due.
struct Wait {
    std::uint64_t until;
    std::uint64_t nextDeadline;
};

// After a frame that ended at `now` and was due at `deadline` (0 before the first),
// whose flip took `flipMicros` (0 when nothing was presented). A frame done before its
// deadline sleeps until it; one that is late, or whose flip waited for the display,
// starts the count again from now.
Wait planWait(std::uint64_t deadline, std::uint64_t now, std::uint64_t flipMicros);

// When the next frame is due; 0 before the first frame.
struct Pace {
    std::uint64_t deadline = 0;
};

// Ends a frame as planWait says: sleeps when it should, and keeps the next deadline.
void waitForNextFrame(Pace& pace, std::uint64_t flipMicros);

}  // namespace kulibrix::frame_pace
