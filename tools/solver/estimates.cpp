#include "estimates.h"

#include <algorithm>

#include "play/board_rules.h"

namespace kulibrix::solver {
namespace {

constexpr std::array<Direction, 4> Directions = {Up, Left, Right, Down};

// Colours with more balls than this get the cheaper bound alone: splitting them
// every way would cost more than the search gains.
constexpr int LargestSplit = 10;

// A push moves one ball of one colour, and only a landing ball makes a new contact,
// touching at most three others: a marking takes at most four balls and needs a
// push of their colour. Each ball needs a partner beside it before it vanishes,
// which takes at least the pushes that bring the two together; three balls can
// only vanish together, one of them landing beside both others.
int spreadMs(const Ground& ground, const ColourCells& colour, const Timing& timing) {
    const int n = colour.count;
    const auto at = [&](int i) { return colour.cells[static_cast<std::size_t>(i)]; };
    const int markings = (n + 3) / 4;
    int pushes = markings;
    for (int i = 0; i < n; ++i) {
        int nearest = Never;
        for (int j = 0; j < n; ++j)
            if (j != i) nearest = std::min(nearest, ground.meetPushes(at(i), at(j)));
        if (nearest >= Never) return LostMs;
        pushes = std::max(pushes, nearest);
    }
    if (n == 3) {
        int best = Never;
        for (int middle = 0; middle < 3; ++middle) {
            const int m = at(middle);
            best = std::min(best, std::max(ground.meetPushes(m, at((middle + 1) % 3)),
                                           ground.meetPushes(m, at((middle + 2) % 3))));
        }
        if (best >= Never) return LostMs;
        pushes = std::max(pushes, best);
    }
    return pushes * timing.stepMs() + markings * timing.markingMs();
}

// The pushes a group of balls needs to vanish in one marking: one of them (the
// centre) lands on some cell and every other one stands beside that cell. Each
// push moves one ball, so the group's pushes are the sum over its balls; the centre
// moves at least once, twice to land where it started.
int groupPushes(const Ground& ground, const ColourCells& colour, const std::array<int, 4>& members, int k) {
    const auto at = [&](int i) { return colour.cells[static_cast<std::size_t>(members[static_cast<std::size_t>(i)])]; };
    if (k == 2) return ground.meetPushes(at(0), at(1));
    int best = Never;
    for (int centre = 0; centre < k; ++centre) {
        const int from = at(centre);
        for (const std::int16_t f : ground.open) {
            int sum = f == from ? 2 : ground.pushesTo(from, f);
            for (int m = 0; m < k && sum < best; ++m)
                if (m != centre) sum += ground.pushesBeside(at(m), f);
            best = std::min(best, sum);
        }
    }
    return best;
}

}  // namespace

std::size_t ColourCellsHash::operator()(const ColourCells& c) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(c.count);
    for (int i = 0; i < c.count; ++i) {
        h = (h ^ c.cells[static_cast<std::size_t>(i)]) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull);
}

// Every way of splitting the colour into groups of two to four, the cheapest in
// pushes and markings together (a marking for each group).
int colourMs(const Ground& ground, const ColourCells& colour, const Timing& timing) {
    const int n = colour.count;
    if (n == 0) return 0;
    if (n == 1) return LostMs;
    const int spread = spreadMs(ground, colour, timing);
    if (spread >= LostMs || n > LargestSplit) return spread;

    constexpr int Unknown = -1;
    std::array<int, 1 << LargestSplit> groupMs;
    std::array<int, 1 << LargestSplit> best;
    const unsigned full = (1u << n) - 1;
    std::fill(groupMs.begin(), groupMs.begin() + full + 1, Unknown);
    const auto costOf = [&](unsigned group, const std::array<int, 4>& members, int k) {
        int& ms = groupMs[group];
        if (ms == Unknown) {
            const int pushes = groupPushes(ground, colour, members, k);
            ms = pushes >= Never ? LostMs : pushes * timing.stepMs() + timing.markingMs();
        }
        return ms;
    };
    best[0] = 0;
    for (unsigned mask = 1; mask <= full; ++mask) {
        int lowest = 0;
        while (!(mask & (1u << lowest))) ++lowest;
        std::array<int, LargestSplit> rest{};
        int restCount = 0;
        for (int i = lowest + 1; i < n; ++i)
            if (mask & (1u << i)) rest[static_cast<std::size_t>(restCount++)] = i;
        int b = LostMs;
        const auto tryGroup = [&](const std::array<int, 4>& members, int k) {
            unsigned group = 0;
            for (int i = 0; i < k; ++i) group |= 1u << members[static_cast<std::size_t>(i)];
            const int left = best[mask & ~group];
            if (left >= LostMs) return;
            const int ms = costOf(group, members, k);
            if (ms < LostMs) b = std::min(b, ms + left);
        };
        for (int i = 0; i < restCount; ++i) {
            const int x = rest[static_cast<std::size_t>(i)];
            tryGroup({lowest, x, 0, 0}, 2);
            for (int j = i + 1; j < restCount; ++j) {
                const int y = rest[static_cast<std::size_t>(j)];
                tryGroup({lowest, x, y, 0}, 3);
                for (int l = j + 1; l < restCount; ++l) tryGroup({lowest, x, y, rest[static_cast<std::size_t>(l)]}, 4);
            }
        }
        best[mask] = b;
    }
    return best[full] >= LostMs ? LostMs : std::max(best[full], spread);
}

int ColourCosts::msFor(const Ground& ground, const ColourCells& colour, const Timing& timing) {
    if (colour.count < 2) return colour.count == 0 ? 0 : LostMs;
    if (const auto known = known_.find(colour); known != known_.end()) return known->second;
    if (known_.size() >= MaxEntries) known_.clear();
    const int ms = colourMs(ground, colour, timing);
    known_.emplace(colour, ms);
    return ms;
}

// Nothing moves until the first push, so the robot first walks, over the board as
// it is, to a cell from which some ball can be pushed now.
int walkToFirstPush(const Board& cells, int robotCell) {
    std::array<std::int16_t, BoardCellCount> distance;
    distance.fill(-1);
    std::array<std::int16_t, BoardCellCount> queue{};
    int head = 0;
    int tail = 0;
    distance[static_cast<std::size_t>(robotCell)] = 0;
    queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(robotCell);
    while (head < tail) {
        const int cell = queue[static_cast<std::size_t>(head++)];
        const int x = cell % BoardColumns;
        const int y = cell / BoardColumns;
        for (const Direction d : Directions) {
            const rules::Offset o = rules::directionOffset(d);
            if (!onBoard(x + o.dx, y + o.dy)) continue;
            const Cell next = cells[static_cast<std::size_t>(cellIndex(x + o.dx, y + o.dy))];
            if (rules::isBall(next) && onBoard(x + 2 * o.dx, y + 2 * o.dy) &&
                rules::isEmpty(cells[static_cast<std::size_t>(cellIndex(x + 2 * o.dx, y + 2 * o.dy))]))
                return distance[static_cast<std::size_t>(cell)];
        }
        for (const Direction d : Directions) {
            const rules::Offset o = rules::directionOffset(d);
            if (!onBoard(x + o.dx, y + o.dy)) continue;
            const auto next = static_cast<std::size_t>(cellIndex(x + o.dx, y + o.dy));
            if (distance[next] >= 0 || !rules::isEmpty(cells[next])) continue;
            distance[next] = static_cast<std::int16_t>(distance[static_cast<std::size_t>(cell)] + 1);
            queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(next);
        }
    }
    return -1;
}

std::optional<int> timeStillNeeded(const Ground& ground, const Key& key, const Board& cells, const Timing& timing,
                                   ColourCosts* costs) {
    if (key.balls[0] == NoBall) return 0;
    std::array<ColourCells, ColourCount> colours{};
    for (const std::uint16_t b : key.balls) {
        if (b == NoBall) break;
        ColourCells& c = colours[static_cast<std::size_t>(ballColour(b))];
        c.cells[static_cast<std::size_t>(c.count++)] = static_cast<std::uint16_t>(ballCell(b));
    }
    int total = 0;
    for (const ColourCells& c : colours) {
        const int ms = costs ? costs->msFor(ground, c, timing) : colourMs(ground, c, timing);
        if (ms >= LostMs) return std::nullopt;
        total += ms;
    }
    const int walk = walkToFirstPush(cells, key.robot);
    if (walk < 0) return std::nullopt;
    return total + walk * timing.stepMs();
}

std::optional<int> timeStillNeeded(const Ground& ground, const Key& key, const Timing& timing) {
    return timeStillNeeded(ground, key, recordOf(ground.walls, key).cells, timing);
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
