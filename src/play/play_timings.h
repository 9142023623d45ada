#pragma once
// How long the moments of play last, in milliseconds. No SDL here: the solver plans
// with the same numbers as the play screen.

#include <cstdint>

namespace kulibrix {

constexpr std::uint32_t StepLength = 300;   // the slide lasts from 0 to 300 ms
constexpr std::uint32_t StepEnd = 301;      // the first frame from 301 ms lands the step
constexpr std::uint32_t ShrinkAfter = 101;  // marked balls shrink
constexpr std::uint32_t RemoveAfter = 201;  // vanishing balls are gone
constexpr std::uint32_t MillisecondsPerSecond = 1000;
constexpr std::uint32_t TimeUpDisplay = 1500;      // the time-up banner, then the restart
constexpr std::uint32_t CompletionDisplay = 1501;  // the completion banner, then the next level

}  // namespace kulibrix
