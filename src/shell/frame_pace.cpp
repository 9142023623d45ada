#include "shell/frame_pace.h"

#include <ctime>

namespace kulibrix::frame_pace {

namespace {

constexpr std::uint64_t MicrosPerSecond = 1000000;

std::uint64_t monotonicMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * MicrosPerSecond +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// One absolute sleep. A signal ends it early, so a quit request is seen at once; the
// next frame then simply comes sooner.
void sleepUntilMonotonic(std::uint64_t deadline) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / MicrosPerSecond);
    until.tv_nsec = static_cast<long>(deadline % MicrosPerSecond * 1000);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace

std::uint64_t (*steadyMicros)() = monotonicMicros;
void (*sleepUntilMicros)(std::uint64_t deadline) = sleepUntilMonotonic;

Wait planWait(std::uint64_t deadline, std::uint64_t now, std::uint64_t flipMicros) {
    const bool paced = flipMicros >= PacedFlipMicros;
    if (paced || deadline == 0 || now >= deadline) return {0, now + RefreshMicros};
    return {deadline, deadline + RefreshMicros};
}

void waitForNextFrame(Pace& pace, std::uint64_t flipMicros) {
    const Wait wait = planWait(pace.deadline, steadyMicros(), flipMicros);
    if (wait.until != 0) sleepUntilMicros(wait.until);
    pace.deadline = wait.nextDeadline;
}

}  // namespace kulibrix::frame_pace
