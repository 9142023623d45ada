#include "ground.h"

#include <algorithm>

#include "play/board_rules.h"

namespace kulibrix::solver {
namespace {

constexpr std::array<Direction, 4> Directions = {Up, Left, Right, Down};

using PushTable = std::vector<std::array<std::int16_t, BoardCellCount>>;

bool blocksForever(const Board& walls, int x, int y) {
    return !onBoard(x, y) || rules::isWall(walls[static_cast<std::size_t>(cellIndex(x, y))]);
}

// pushes[a][p]: the fewest pushes that take a lone ball from a to p. A push needs
// a cell off the walls behind the ball for the robot and one in front to land on;
// where the robot can walk is left out, which only makes the count smaller.
PushTable pushesBetween(const Board& walls) {
    PushTable pushes(BoardCellCount);
    for (int a = 0; a < BoardCellCount; ++a) {
        auto& d = pushes[static_cast<std::size_t>(a)];
        d.fill(Never);
        if (rules::isWall(walls[static_cast<std::size_t>(a)])) continue;
        std::array<int, BoardCellCount> queue{};
        int head = 0;
        int tail = 0;
        d[static_cast<std::size_t>(a)] = 0;
        queue[static_cast<std::size_t>(tail++)] = a;
        while (head < tail) {
            const int cell = queue[static_cast<std::size_t>(head++)];
            const int x = cell % BoardColumns;
            const int y = cell / BoardColumns;
            for (const Direction dir : Directions) {
                const rules::Offset o = rules::directionOffset(dir);
                if (blocksForever(walls, x - o.dx, y - o.dy) || blocksForever(walls, x + o.dx, y + o.dy)) continue;
                const auto next = static_cast<std::size_t>(cellIndex(x + o.dx, y + o.dy));
                if (d[next] != Never) continue;
                d[next] = static_cast<std::int16_t>(d[static_cast<std::size_t>(cell)] + 1);
                queue[static_cast<std::size_t>(tail++)] = static_cast<int>(next);
            }
        }
    }
    return pushes;
}

}  // namespace

Ground groundOf(const LevelRecord& level) {
    Ground g;
    g.walls = level;
    for (Cell& c : g.walls.cells)
        if (!rules::isWall(c)) c = EmptyCell;
    const Board& walls = g.walls.cells;
    g.pushes = pushesBetween(walls);
    const PushTable& pushes = g.pushes;
    // Balls only ever stand where the level's own balls can be pushed to.
    for (int c = 0; c < BoardCellCount; ++c) {
        bool reached = false;
        for (int b = 0; b < BoardCellCount && !reached; ++b)
            reached = rules::isBall(level.cells[static_cast<std::size_t>(b)]) &&
                      pushes[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] < Never;
        if (reached) g.open.push_back(static_cast<std::int16_t>(c));
    }
    g.alone = aloneStepsOf(level, walls, g.open);

    // beside[a][q]: the fewest pushes from a to any cell beside q.
    PushTable& beside = g.beside;
    beside.resize(BoardCellCount);
    for (std::size_t a = 0; a < BoardCellCount; ++a) {
        for (int q = 0; q < BoardCellCount; ++q) {
            std::int16_t best = Never;
            for (const Direction dir : Directions) {
                const rules::Offset o = rules::directionOffset(dir);
                const int px = q % BoardColumns + o.dx;
                const int py = q / BoardColumns + o.dy;
                if (blocksForever(walls, px, py)) continue;
                best = std::min(best, pushes[a][static_cast<std::size_t>(cellIndex(px, py))]);
            }
            beside[a][static_cast<std::size_t>(q)] = best;
        }
    }
    // Walks on the bare walls from every cell, then between the cells beside balls.
    PushTable walks(BoardCellCount);
    for (int from = 0; from < BoardCellCount; ++from) {
        auto& d = walks[static_cast<std::size_t>(from)];
        d.fill(Never);
        if (rules::isWall(walls[static_cast<std::size_t>(from)])) continue;
        std::array<int, BoardCellCount> queue{};
        int head = 0;
        int tail = 0;
        d[static_cast<std::size_t>(from)] = 0;
        queue[static_cast<std::size_t>(tail++)] = from;
        while (head < tail) {
            const int cell = queue[static_cast<std::size_t>(head++)];
            for (const Direction dir : Directions) {
                const rules::Offset o = rules::directionOffset(dir);
                const int nx = cell % BoardColumns + o.dx;
                const int ny = cell / BoardColumns + o.dy;
                if (blocksForever(walls, nx, ny)) continue;
                const auto next = static_cast<std::size_t>(cellIndex(nx, ny));
                if (d[next] != Never) continue;
                d[next] = static_cast<std::int16_t>(d[static_cast<std::size_t>(cell)] + 1);
                queue[static_cast<std::size_t>(tail++)] = static_cast<int>(next);
            }
        }
    }
    const auto besideCells = [&](int cell) {
        std::vector<int> cells;
        for (const Direction dir : Directions) {
            const rules::Offset o = rules::directionOffset(dir);
            const int nx = cell % BoardColumns + o.dx;
            const int ny = cell / BoardColumns + o.dy;
            if (!blocksForever(walls, nx, ny)) cells.push_back(cellIndex(nx, ny));
        }
        return cells;
    };
    g.apart.resize(BoardCellCount);
    for (auto& row : g.apart) row.fill(Never);
    for (const std::int16_t a : g.open) {
        for (const std::int16_t b : g.open) {
            int best = Never;
            for (const int s : besideCells(a))
                for (const int t : besideCells(b))
                    best = std::min<int>(best, walks[static_cast<std::size_t>(s)][static_cast<std::size_t>(t)]);
            g.apart[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = static_cast<std::int16_t>(best);
        }
    }

    // meet[a][b]: b goes to some q, a to a cell beside it.
    g.meet.resize(BoardCellCount);
    for (std::size_t a = 0; a < BoardCellCount; ++a) {
        for (std::size_t b = 0; b < BoardCellCount; ++b) {
            int best = Never;
            for (std::size_t q = 0; q < BoardCellCount; ++q) best = std::min(best, pushes[b][q] + beside[a][q]);
            g.meet[a][b] = static_cast<std::int16_t>(std::min<int>(best, Never));
        }
    }
    return g;
}

}  // namespace kulibrix::solver
