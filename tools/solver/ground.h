#pragma once
// What never changes on a level: its walls, and how many pushes balls need to
// reach a cell or meet on a board with nothing else on it.

#include <array>
#include <cstdint>
#include <vector>

#include "alone_times.h"
#include "play/level_record.h"

namespace kulibrix::solver {

constexpr std::int16_t Never = 0x3FFF;

struct Ground {
    LevelRecord walls;  // the level with its balls taken away
    // meet[a][b]: the fewest pushes that bring balls in cells a and b side by side
    // (Never if no pushes can). Other balls only get in the way, so no real board
    // needs fewer.
    std::vector<std::array<std::int16_t, BoardCellCount>> meet;
    // pushes[a][p]: the fewest pushes that take a lone ball from a to p;
    // beside[a][q]: the fewest that take it to any cell beside q.
    std::vector<std::array<std::int16_t, BoardCellCount>> pushes;
    std::vector<std::array<std::int16_t, BoardCellCount>> beside;
    // apart[a][b]: the fewest robot steps, on the bare walls, from a cell beside a
    // ball in cell a to a cell beside one in b (Never when there is no way).
    std::vector<std::array<std::int16_t, BoardCellCount>> apart;
    // The cells the level's balls can be pushed to: the only ones a ball can stand on.
    std::vector<std::int16_t> open;
    // alone[k - 2]: the steps k balls of a colour (two or three) need alone with the robot.
    std::array<AloneSteps, 2> alone;

    int meetPushes(int a, int b) const { return meet[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]; }
    int pushesTo(int a, int p) const { return pushes[static_cast<std::size_t>(a)][static_cast<std::size_t>(p)]; }
    int stepsApart(int a, int b) const { return apart[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]; }
    int pushesBeside(int a, int q) const {
        return beside[static_cast<std::size_t>(a)][static_cast<std::size_t>(q)];
    }
};

Ground groundOf(const LevelRecord& level);

}  // namespace kulibrix::solver
