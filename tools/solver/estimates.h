#pragma once
// Lower bounds of the time a board still needs, from the pushes its balls need.

#include <optional>

#include "ground.h"
#include "state.h"
#include "timing.h"

namespace kulibrix::solver {

// The time still needed to clear the board, or nothing when no sequence can.
std::optional<int> timeStillNeeded(const Ground& ground, const Key& key, const Timing& timing);

// The time to the next marking: the closest two balls of a colour must meet.
int timeToNextMarking(const Ground& ground, const Key& key, const Timing& timing);

}  // namespace kulibrix::solver
