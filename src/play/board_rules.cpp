// The rules of the board: moving and pushing, the grouping scan, the ball count and
// the two frames of the vanishing animation. Plain functions, no SDL, no clock.

#include "play/board_rules.h"

#include <array>
#include <cstddef>

namespace kulibrix::rules {

// ---- Moving and pushing

bool attemptMove(LevelRecord& level, Direction d) {
    level.facing = d;  // even a refused move turns the robot
    const Offset o = directionOffset(d);
    const int x = level.playerX;
    const int y = level.playerY;

    const int nx = x + o.dx;
    const int ny = y + o.dy;
    if (!onBoard(nx, ny)) return false;
    const Cell next = at(level.cells, nx, ny);

    if (!isEmpty(next)) {
        if (isWall(next)) return false;
        // Pushable: one ball only, into an empty cell on the board behind it.
        const int bx = x + 2 * o.dx;
        const int by = y + 2 * o.dy;
        if (!onBoard(bx, by) || !isEmpty(at(level.cells, bx, by))) return false;
    }
    // The pushed ball stays in the robot's new cell until the step ends.
    level.playerX = static_cast<std::uint8_t>(nx);
    level.playerY = static_cast<std::uint8_t>(ny);
    return true;
}

void completeStep(LevelRecord& level) {
    Cell& carried = at(level.cells, level.playerX, level.playerY);
    if (isEmpty(carried)) return;
    const Offset o = directionOffset(level.facing);
    const int lx = level.playerX + o.dx;
    const int ly = level.playerY + o.dy;
    // attemptMove only starts a push with a landing cell on the board; the guard
    // keeps a hand-made record from writing outside it.
    if (!onBoard(lx, ly)) return;
    at(level.cells, lx, ly) = carried;
    carried = EmptyCell;
}

// ---- Grouping

int markTouchingBalls(Board& cells) {
    // One flag per cell: the collection can hold the whole board, so no board can
    // overflow it, and marking only after the full scan keeps the result independent
    // of the order in which cells are visited.
    std::array<bool, BoardCellCount> collected{};
    constexpr std::array<Offset, 4> neighbours = {{{0, 1}, {1, 0}, {-1, 0}, {0, -1}}};

    for (int y = 0; y < BoardRows; ++y) {
        for (int x = 0; x < BoardColumns; ++x) {
            const Cell c = at(cells, x, y);
            if (!isBall(c)) continue;
            for (const Offset o : neighbours) {
                const int nx = x + o.dx;
                const int ny = y + o.dy;
                if (!onBoard(nx, ny) || at(cells, nx, ny) != c) continue;
                collected[static_cast<std::size_t>(cellIndex(x, y))] = true;
                collected[static_cast<std::size_t>(cellIndex(nx, ny))] = true;
            }
        }
    }

    int marked = 0;
    for (std::size_t i = 0; i < collected.size(); ++i) {
        if (!collected[i]) continue;
        cells[i] = MarkedBall;
        ++marked;
    }
    return marked;
}

int countBalls(const Board& cells) {
    int count = 0;
    for (const Cell c : cells)
        if (isBall(c)) ++count;
    return count;
}

// ---- Vanishing animation

void shrinkVanishing(Board& cells) {
    for (Cell& c : cells)
        if (isVanishing(c)) c = ShrunkBall;
}

void clearVanishing(Board& cells) {
    for (Cell& c : cells)
        if (isVanishing(c)) c = EmptyCell;
}

}  // namespace kulibrix::rules
