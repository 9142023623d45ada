#pragma once
// The fewest steps two or three balls of one colour need to vanish with nothing
// else on the board but the walls and the robot, from every arrangement of the
// balls and every cell of the robot. Other balls only take room: a walk goes where
// one stood, a push of one becomes a step. So no board needs fewer steps than its
// colour alone does, with the robot where it is; the walking a colour needs
// between its own pushes is in this count, not only the pushes.

#include <array>
#include <cstdint>
#include <vector>

#include "play/level_record.h"

namespace kulibrix::solver {

struct AloneSteps {
    static constexpr std::uint8_t Unreached = 0xFF;  // the colour can never vanish from there
    int balls = 0;                                   // 0: no table for this colour
    int ballCells = 0;                               // cells a ball can stand on, numbered in ballIndex
    int robotCells = 0;                              // cells the robot can stand on, numbered in robotIndex
    std::array<std::int16_t, BoardCellCount> ballIndex{};
    std::array<std::int16_t, BoardCellCount> robotIndex{};
    std::vector<std::uint8_t> steps;  // by arrangement, then robot cell; at most 254 counted

    // The steps from the colour's balls in cells (ascending, balls of them) with the
    // robot in robotCell; -1 when the table does not cover it (a cell outside it, the
    // robot on a ball, balls touching), Unreached when the colour can never vanish.
    int stepsFrom(const std::uint16_t* cells, int robotCell) const;
};

// Tables too large for this many entries are not made.
constexpr std::size_t LargestAloneTable = std::size_t{1} << 24;

// The tables for two and three balls, in that order, on the level's walls: the
// robot where it can walk from its start, balls on ballCells, the cells they can
// ever stand on. A table that would be too large is left empty (balls 0).
std::array<AloneSteps, 2> aloneStepsOf(const LevelRecord& level, const Board& walls,
                                       const std::vector<std::int16_t>& ballCells);

}  // namespace kulibrix::solver
