#include "estimates.h"

#include <algorithm>

namespace kulibrix::solver {

// Colour by colour, since a push moves one ball of one colour:
// - only a landing ball makes a new contact, and it touches at most three others,
//   so a marking takes at most four balls and needs a push of their colour;
// - each ball needs a partner beside it before it vanishes, which takes at least
//   the pushes that bring the two together (none can: the board is lost; a ball
//   alone in its colour is the plainest case);
// - three balls of one colour can only vanish together, since a pair would leave
//   one alone: one of them lands beside both others.
std::optional<int> timeStillNeeded(const Ground& ground, const Key& key, const Timing& timing) {
    std::array<std::array<int, MaxBalls>, ColourCount> cells{};
    std::array<int, ColourCount> count{};
    for (const std::uint16_t b : key.balls) {
        if (b == NoBall) break;
        const auto c = static_cast<std::size_t>(ballColour(b));
        cells[c][static_cast<std::size_t>(count[c]++)] = ballCell(b);
    }
    int total = 0;
    for (std::size_t c = 0; c < ColourCount; ++c) {
        const int n = count[c];
        if (n == 0) continue;
        const auto at = [&](int i) { return cells[c][static_cast<std::size_t>(i)]; };
        const int markings = (n + 3) / 4;
        int pushes = markings;
        for (int i = 0; i < n; ++i) {
            int nearest = Never;
            for (int j = 0; j < n; ++j)
                if (j != i) nearest = std::min(nearest, ground.meetPushes(at(i), at(j)));
            if (nearest >= Never) return std::nullopt;
            pushes = std::max(pushes, nearest);
        }
        if (n == 3) {
            int best = Never;
            for (int middle = 0; middle < 3; ++middle) {
                const int m = at(middle);
                best = std::min(best, std::max(ground.meetPushes(m, at((middle + 1) % 3)),
                                               ground.meetPushes(m, at((middle + 2) % 3))));
            }
            if (best >= Never) return std::nullopt;
            pushes = std::max(pushes, best);
        }
        total += pushes * timing.stepMs() + markings * timing.markingMs();
    }
    return total;
}

int timeToNextMarking(const Ground& ground, const Key& key, const Timing& timing) {
    int fewest = Never;
    for (std::size_t i = 0; i < MaxBalls && key.balls[i] != NoBall; ++i)
        for (std::size_t j = i + 1; j < MaxBalls && key.balls[j] != NoBall; ++j)
            if (ballColour(key.balls[i]) == ballColour(key.balls[j]))
                fewest = std::min(fewest, ground.meetPushes(ballCell(key.balls[i]), ballCell(key.balls[j])));
    return std::max(fewest, 1) * timing.stepMs() + timing.markingMs();
}

}  // namespace kulibrix::solver
