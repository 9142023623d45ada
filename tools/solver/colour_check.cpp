#include "colour_check.h"

#include "search_core.h"

namespace kulibrix::solver {

bool ColourCheck::mayClear(const Key& key) {
    const int balls = ballsIn(key);
    for (int c = 0; c < ColourCount; ++c) {
        Key alone{};
        alone.balls.fill(NoBall);
        std::size_t n = 0;
        for (const std::uint16_t b : key.balls) {
            if (b == NoBall) break;
            if (ballColour(b) == c) alone.balls[n++] = b;
        }
        if (n == 0 || static_cast<int>(n) > limits_.largestColour) continue;
        if (static_cast<int>(n) == balls) return true;  // one colour left: that is the real board

        // Any cell the robot can walk to does as well as the one it stands on.
        walkFrom(recordOf(ground_.walls, alone).cells, key.robot, walk_);
        alone.robot = key.robot;
        for (int cell = 0; cell < BoardCellCount; ++cell) {
            if (walk_.distance[static_cast<std::size_t>(cell)] >= 0) {
                alone.robot = static_cast<std::uint16_t>(cell);
                break;
            }
        }

        auto known = verdicts_.find(alone);
        if (known == verdicts_.end()) {
            SearchLimits quick;
            quick.weight = 2.0;
            quick.fewestBallsFirst = true;
            quick.maxStates = limits_.statesPerCheck;
            scratch_.clear();
            std::uint32_t goal = NoNode;
            const bool possible =
                runSearch(ground_, alone, timing_, quick, scratch_, goal, nullptr) != Outcome::Exhausted;
            known = verdicts_.emplace(alone, possible).first;
        }
        if (!known->second) return false;
    }
    return true;
}

}  // namespace kulibrix::solver
