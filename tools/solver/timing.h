#pragma once
// How long a replay takes to play a move sequence in the game: a key is held until
// its step starts, then released, and the next key waits until every stamp is clear.

#include "play/play_timings.h"

namespace kulibrix::solver {

struct Timing {
    int frameMs = 17;  // one frame of slack after each threshold; 17 ms is a slow frame

    // The step ends on the first frame at 301 ms or more.
    int stepMs() const { return static_cast<int>(StepEnd) + frameMs; }
    // The marked balls clear on the first frame at 201 ms or more after the marking.
    int markingMs() const { return static_cast<int>(RemoveAfter) + frameMs; }
};

}  // namespace kulibrix::solver
