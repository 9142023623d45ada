/*
 * Finds shortest walks by breadth-first search and spells them as letters. walkFrom fills a Walk
 * for one start cell and one board; lettersTo then follows its from links, so the target must be a
 * cell with a distance of 0 or more.
 */
#include "walk.h"

#include <algorithm>

#include "play/board_rules.h"

namespace kulibrix::solver {

void walkFrom(const Board& cells, int startCell, Walk& walk) {
    constexpr std::array<Direction, 4> directions = {Up, Left, Right, Down};
    walk.distance.fill(-1);
    std::array<std::int16_t, BoardCellCount> queue{};
    int head = 0;
    int tail = 0;
    walk.distance[static_cast<std::size_t>(startCell)] = 0;
    walk.from[static_cast<std::size_t>(startCell)] = -1;
    queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(startCell);
    while (head < tail) {
        const int cell = queue[static_cast<std::size_t>(head++)];
        const int x = cell % BoardColumns;
        const int y = cell / BoardColumns;
        for (const Direction d : directions) {
            const rules::Offset o = rules::directionOffset(d);
            const int nx = x + o.dx;
            const int ny = y + o.dy;
            // Stops a step off the end of a row from wrapping into the next one.
            if (!onBoard(nx, ny)) continue;
            const auto next = static_cast<std::size_t>(cellIndex(nx, ny));
            // A cell gets its distance when it is queued, so it enters the queue once and the
            // fixed array suffices.
            if (walk.distance[next] >= 0 || !rules::isEmpty(cells[next])) continue;
            walk.distance[next] = static_cast<std::int16_t>(walk.distance[static_cast<std::size_t>(cell)] + 1);
            walk.from[next] = static_cast<std::int16_t>(cell);
            queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(next);
        }
    }
}

std::string lettersTo(const Walk& walk, int target) {
    std::string letters;
    // Runs back to the start, whose from is -1, so the letters come out reversed. From cell 30 to
    // 31 the step is 1, an R.
    for (int cell = target; walk.from[static_cast<std::size_t>(cell)] >= 0;) {
        const int previous = walk.from[static_cast<std::size_t>(cell)];
        const int step = cell - previous;
        letters += step == -BoardColumns ? 'U' : step == -1 ? 'L' : step == 1 ? 'R' : 'D';
        cell = previous;
    }
    std::reverse(letters.begin(), letters.end());
    return letters;
}

}  // namespace kulibrix::solver
