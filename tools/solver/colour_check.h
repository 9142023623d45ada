#pragma once
// The estimates miss boards on which balls block one another for good. A colour
// that cannot be cleared even alone on the board, with the robot where it is,
// cannot be cleared with other balls in its way either: those only take room (a
// walk goes where one stood, a push of one becomes a step). So each colour is
// searched alone, with a small budget, and the verdicts are remembered.

#include <unordered_map>
#include <vector>

#include "ground.h"
#include "search.h"
#include "state.h"
#include "walk.h"

namespace kulibrix::solver {

class ColourCheck {
public:
    ColourCheck(const Ground& ground, const Timing& timing, const ColourCheckLimits& limits)
        : ground_(ground), timing_(timing), limits_(limits) {}

    // False only when some colour of key can be shown never to vanish.
    bool mayClear(const Key& key);
    // Roughly: the remembered verdicts and the scratch nodes.
    std::size_t bytesUsed() const {
        return verdicts_.size() * (sizeof(Key) + 48) + scratch_.size() * sizeof(Node);
    }

private:
    const Ground& ground_;
    const Timing& timing_;
    ColourCheckLimits limits_;
    std::unordered_map<Key, bool, KeyHash> verdicts_;
    Walk walk_;
    Nodes scratch_;
};

}  // namespace kulibrix::solver
