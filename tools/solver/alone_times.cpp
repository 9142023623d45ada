#include "alone_times.h"

#include <algorithm>
#include <utility>

#include "play/board_rules.h"

namespace kulibrix::solver {
namespace {

constexpr std::array<Direction, 4> Directions = {Up, Left, Right, Down};

std::size_t choose(int n, int k) {
    if (n < k) return 0;
    std::size_t r = 1;
    for (int i = 0; i < k; ++i) r = r * static_cast<std::size_t>(n - i) / static_cast<std::size_t>(i + 1);
    return r;
}

// The arrangements of a colour's balls, numbered: ascending ball numbers a < b (< c).
std::size_t arrangementOf(const std::array<int, 3>& n, int balls) {
    return balls == 2 ? choose(n[1], 2) + static_cast<std::size_t>(n[0])
                      : choose(n[2], 3) + choose(n[1], 2) + static_cast<std::size_t>(n[0]);
}

// Two or three numbers into ascending order.
void sortFew(std::array<int, 3>& v, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && v[static_cast<std::size_t>(j - 1)] > v[static_cast<std::size_t>(j)]; --j)
            std::swap(v[static_cast<std::size_t>(j - 1)], v[static_cast<std::size_t>(j)]);
}

bool besideEachOther(int a, int b) {
    const int dx = a % BoardColumns - b % BoardColumns;
    const int dy = a / BoardColumns - b / BoardColumns;
    return (dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1));
}

// One state of the table: its balls' cells, ascending, and the robot's.
struct Alone {
    std::array<int, 3> cells;
    int robot;
};

class Builder {
public:
    Builder(const Board& walls, AloneSteps& table) : walls_(walls), t_(table) {}

    void build();

private:
    bool free(int x, int y, const Alone& s) const {
        if (!onBoard(x, y)) return false;
        const int cell = cellIndex(x, y);
        if (rules::isWall(walls_[static_cast<std::size_t>(cell)])) return false;
        for (int i = 0; i < t_.balls; ++i)
            if (s.cells[static_cast<std::size_t>(i)] == cell) return false;
        return true;
    }
    int ballAt(const Alone& s, int cell) const {
        for (int i = 0; i < t_.balls; ++i)
            if (s.cells[static_cast<std::size_t>(i)] == cell) return i;
        return -1;
    }
    // The index of s, or -1 when a cell of it is outside the table or two balls touch.
    long indexOf(Alone s) const;
    // True when a push from s lands a ball beside every other ball: the colour vanishes.
    bool vanishesNext(const Alone& s) const;

    const Board& walls_;
    AloneSteps& t_;
};

long Builder::indexOf(Alone s) const {
    std::array<int, 3> n{};
    for (int i = 0; i < t_.balls; ++i) {
        const int k = t_.ballIndex[static_cast<std::size_t>(s.cells[static_cast<std::size_t>(i)])];
        if (k < 0) return -1;
        n[static_cast<std::size_t>(i)] = k;
    }
    for (int i = 0; i < t_.balls; ++i)
        for (int j = i + 1; j < t_.balls; ++j)
            if (besideEachOther(s.cells[static_cast<std::size_t>(i)], s.cells[static_cast<std::size_t>(j)]))
                return -1;
    const int r = t_.robotIndex[static_cast<std::size_t>(s.robot)];
    if (r < 0 || ballAt(s, s.robot) >= 0) return -1;
    // Ball numbers follow the cells' order, so sorted cells give sorted numbers.
    sortFew(n, t_.balls);
    return static_cast<long>(arrangementOf(n, t_.balls) * static_cast<std::size_t>(t_.robotCells) +
                             static_cast<std::size_t>(r));
}

bool Builder::vanishesNext(const Alone& s) const {
    const int x = s.robot % BoardColumns;
    const int y = s.robot / BoardColumns;
    for (const Direction d : Directions) {
        const rules::Offset o = rules::directionOffset(d);
        if (!onBoard(x + o.dx, y + o.dy)) continue;
        const int pushed = ballAt(s, cellIndex(x + o.dx, y + o.dy));
        if (pushed < 0 || !free(x + 2 * o.dx, y + 2 * o.dy, s)) continue;
        const int landing = cellIndex(x + 2 * o.dx, y + 2 * o.dy);
        bool all = true;
        for (int i = 0; i < t_.balls; ++i)
            if (i != pushed && !besideEachOther(s.cells[static_cast<std::size_t>(i)], landing)) all = false;
        if (all) return true;
    }
    return false;
}

// Backwards from every state one push before the colour vanishes: a state's
// predecessors are the robot one cell away (it walked) or one cell further back with
// the ball it pushed in the robot's cell, and no marking on the way.
void Builder::build() {
    std::vector<std::int16_t> ballCellOf;
    std::vector<std::int16_t> robotCellOf;
    for (int c = 0; c < BoardCellCount; ++c) {
        if (t_.ballIndex[static_cast<std::size_t>(c)] >= 0) ballCellOf.push_back(static_cast<std::int16_t>(c));
        if (t_.robotIndex[static_cast<std::size_t>(c)] >= 0) robotCellOf.push_back(static_cast<std::int16_t>(c));
    }
    // States waiting to be looked at: three ball cells (the third unused for two
    // balls) and the robot's cell.
    std::vector<std::array<std::int16_t, 4>> queue;
    const auto enqueue = [&](const Alone& s, int steps) {
        const long j = indexOf(s);
        if (j < 0 || t_.steps[static_cast<std::size_t>(j)] != AloneSteps::Unreached) return;
        t_.steps[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(std::min(steps, 254));
        queue.push_back({static_cast<std::int16_t>(s.cells[0]), static_cast<std::int16_t>(s.cells[1]),
                         static_cast<std::int16_t>(s.cells[2]), static_cast<std::int16_t>(s.robot)});
    };
    const int n = t_.ballCells;
    const bool three = t_.balls == 3;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = three ? b + 1 : 0; c < (three ? n : 1); ++c) {  // once for two balls
                Alone s{{ballCellOf[static_cast<std::size_t>(a)], ballCellOf[static_cast<std::size_t>(b)],
                         three ? ballCellOf[static_cast<std::size_t>(c)] : -1},
                        0};
                for (const std::int16_t r : robotCellOf) {
                    s.robot = r;
                    if (ballAt(s, r) < 0 && vanishesNext(s)) enqueue(s, 1);
                }
            }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto q = queue[head];
        const Alone s{{q[0], q[1], q[2]}, q[3]};
        const int next = t_.steps[static_cast<std::size_t>(indexOf(s))] + 1;
        const int x = s.robot % BoardColumns;
        const int y = s.robot / BoardColumns;
        for (const Direction d : Directions) {
            const rules::Offset o = rules::directionOffset(d);
            if (!free(x - o.dx, y - o.dy, s)) continue;
            // It walked here from the cell behind it.
            Alone p = s;
            p.robot = cellIndex(x - o.dx, y - o.dy);
            enqueue(p, next);
            // Or it pushed, from there, a ball that stood here and now stands ahead.
            if (!onBoard(x + o.dx, y + o.dy)) continue;
            const int ahead = ballAt(s, cellIndex(x + o.dx, y + o.dy));
            if (ahead < 0) continue;
            p.cells[static_cast<std::size_t>(ahead)] = s.robot;
            sortFew(p.cells, t_.balls);
            enqueue(p, next);
        }
    }
}

}  // namespace

int AloneSteps::stepsFrom(const std::uint16_t* cells, int robotCell) const {
    if (balls == 0) return -1;
    std::array<int, 3> n{};
    for (int i = 0; i < balls; ++i) {
        const int k = ballIndex[cells[i]];
        if (k < 0) return -1;
        n[static_cast<std::size_t>(i)] = k;
    }
    const int r = robotIndex[static_cast<std::size_t>(robotCell)];
    if (r < 0) return -1;
    // The table holds boards at rest with the robot on a free cell, nothing else.
    for (int i = 0; i < balls; ++i) {
        if (cells[i] == robotCell) return -1;
        for (int j = i + 1; j < balls; ++j)
            if (besideEachOther(cells[i], cells[j])) return -1;
    }
    return steps[arrangementOf(n, balls) * static_cast<std::size_t>(robotCells) + static_cast<std::size_t>(r)];
}

std::array<AloneSteps, 2> aloneStepsOf(const LevelRecord& level, const Board& walls,
                                       const std::vector<std::int16_t>& ballCells) {
    std::array<AloneSteps, 2> tables;

    // The robot stays where it can walk from its start on the walls alone.
    std::array<std::int16_t, BoardCellCount> robotIndex;
    robotIndex.fill(-1);
    std::vector<int> queue = {cellIndex(level.playerX, level.playerY)};
    int robotCells = 0;
    robotIndex[static_cast<std::size_t>(queue[0])] = static_cast<std::int16_t>(robotCells++);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        for (const Direction d : Directions) {
            const rules::Offset o = rules::directionOffset(d);
            const int nx = cell % BoardColumns + o.dx;
            const int ny = cell / BoardColumns + o.dy;
            if (!onBoard(nx, ny) || rules::isWall(walls[static_cast<std::size_t>(cellIndex(nx, ny))])) continue;
            const auto next = static_cast<std::size_t>(cellIndex(nx, ny));
            if (robotIndex[next] >= 0) continue;
            robotIndex[next] = static_cast<std::int16_t>(robotCells++);
            queue.push_back(static_cast<int>(next));
        }
    }

    for (int balls = 2; balls <= 3; ++balls) {
        AloneSteps& t = tables[static_cast<std::size_t>(balls - 2)];
        t.ballIndex.fill(-1);
        for (const std::int16_t c : ballCells)
            t.ballIndex[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(t.ballCells++);
        t.robotIndex = robotIndex;
        t.robotCells = robotCells;
        const std::size_t size = choose(t.ballCells, balls) * static_cast<std::size_t>(robotCells);
        if (size > LargestAloneTable) {
            t = AloneSteps{};
            continue;
        }
        t.balls = balls;
        t.steps.assign(size, AloneSteps::Unreached);
        Builder(walls, t).build();
    }
    return tables;
}

}  // namespace kulibrix::solver
