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
    const auto at = [&](int i) {
        return colour.cells[static_cast<std::size_t>(members[static_cast<std::size_t>(i)])];
    };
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
                for (int l = j + 1; l < restCount; ++l)
                    tryGroup({lowest, x, y, rest[static_cast<std::size_t>(l)]}, 4);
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
std::array<int, ColourCount> walksToFirstPush(const Board& cells, int robotCell) {
    std::array<int, ColourCount> walks;
    walks.fill(-1);
    int found = 0;
    std::array<std::int16_t, BoardCellCount> distance;
    distance.fill(-1);
    std::array<std::int16_t, BoardCellCount> queue{};
    int head = 0;
    int tail = 0;
    distance[static_cast<std::size_t>(robotCell)] = 0;
    queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(robotCell);
    while (head < tail && found < ColourCount) {
        const int cell = queue[static_cast<std::size_t>(head++)];
        const int x = cell % BoardColumns;
        const int y = cell / BoardColumns;
        for (const Direction d : Directions) {
            const rules::Offset o = rules::directionOffset(d);
            if (!onBoard(x + o.dx, y + o.dy)) continue;
            const Cell next = cells[static_cast<std::size_t>(cellIndex(x + o.dx, y + o.dy))];
            if (rules::isBall(next) && onBoard(x + 2 * o.dx, y + 2 * o.dy) &&
                rules::isEmpty(cells[static_cast<std::size_t>(cellIndex(x + 2 * o.dx, y + 2 * o.dy))])) {
                int& w = walks[static_cast<std::size_t>(next - RedBall)];
                if (w < 0) {
                    w = distance[static_cast<std::size_t>(cell)];
                    ++found;
                }
            }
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
    return walks;
}

int walkToFirstPush(const Board& cells, int robotCell) {
    int fewest = -1;
    for (const int w : walksToFirstPush(cells, robotCell))
        if (w >= 0 && (fewest < 0 || w < fewest)) fewest = w;
    return fewest;
}

// The colours in the order of their first pushes. The robot walks to the first
// push of the first colour; between the first pushes of two colours it steps at
// least from beside a ball of one to beside a ball of the other; after the first
// push of a colour come all the pushes and markings of it and of every colour
// first pushed later. So for each colour j in the order the time is at least the
// walk, the steps between colours up to j, and what j and the later ones need; the
// bound is the least, over every order, of the largest of these.
int colourOrderMs(const Ground& ground, const std::array<ColourCells, ColourCount>& colours,
                  const std::array<int, ColourCount>& colourMsOf, const std::array<int, ColourCount>& firstWalk,
                  const Timing& timing) {
    std::array<int, ColourCount> present{};
    int count = 0;
    for (int c = 0; c < ColourCount; ++c)
        if (colours[static_cast<std::size_t>(c)].count > 0) present[static_cast<std::size_t>(count++)] = c;
    std::array<std::array<int, ColourCount>, ColourCount> between{};
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const ColourCells& a = colours[static_cast<std::size_t>(present[static_cast<std::size_t>(i)])];
            const ColourCells& b = colours[static_cast<std::size_t>(present[static_cast<std::size_t>(j)])];
            int fewest = Never;
            for (int x = 0; x < a.count; ++x)
                for (int y = 0; y < b.count; ++y)
                    fewest = std::min(fewest, ground.stepsApart(a.cells[static_cast<std::size_t>(x)],
                                                                b.cells[static_cast<std::size_t>(y)]));
            between[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = fewest;
        }
    }
    std::array<int, ColourCount> order{};
    for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
    int best = LostMs;
    do {
        const int first = present[static_cast<std::size_t>(order[0])];
        if (firstWalk[static_cast<std::size_t>(first)] < 0) continue;  // nothing of it can be pushed first
        int rest = 0;
        for (int i = 0; i < count; ++i)
            rest += colourMsOf[static_cast<std::size_t>(
                present[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])])];
        int steps = firstWalk[static_cast<std::size_t>(first)];
        int largest = steps * timing.stepMs() + rest;
        for (int j = 1; j < count; ++j) {
            rest -= colourMsOf[static_cast<std::size_t>(
                present[static_cast<std::size_t>(order[static_cast<std::size_t>(j - 1)])])];
            steps += between[static_cast<std::size_t>(order[static_cast<std::size_t>(j - 1)])]
                            [static_cast<std::size_t>(order[static_cast<std::size_t>(j)])];
            if (steps >= Never) break;  // no such order
            largest = std::max(largest, steps * timing.stepMs() + rest);
        }
        if (steps < Never) best = std::min(best, largest);
    } while (std::next_permutation(order.begin(), order.begin() + count));
    return best;
}

// A colour alone on the walls with the robot needs at least its steps in the table,
// walks between its own pushes included; every other colour still needs its markings.
int aloneColourMs(const Ground& ground, const std::array<ColourCells, ColourCount>& colours, int robotCell,
                  const Timing& timing) {
    int markings = 0;
    for (const ColourCells& c : colours) markings += (c.count + 3) / 4;
    int most = 0;
    for (const ColourCells& colour : colours) {
        if (colour.count < 2 || colour.count > 3) continue;
        const AloneSteps& table = ground.alone[static_cast<std::size_t>(colour.count - 2)];
        if (table.balls == 0) continue;
        const int steps = table.stepsFrom(colour.cells.data(), robotCell);
        if (steps == AloneSteps::Unreached) return LostMs;
        if (steps > 0) most = std::max(most, steps * timing.stepMs() + markings * timing.markingMs());
    }
    return most;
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
    std::array<int, ColourCount> ms{};
    for (int c = 0; c < ColourCount; ++c) {
        const ColourCells& colour = colours[static_cast<std::size_t>(c)];
        ms[static_cast<std::size_t>(c)] =
            costs ? costs->msFor(ground, colour, timing) : colourMs(ground, colour, timing);
        if (ms[static_cast<std::size_t>(c)] >= LostMs) return std::nullopt;
    }
    int total = colourOrderMs(ground, colours, ms, walksToFirstPush(cells, key.robot), timing);
    if (total >= LostMs) return std::nullopt;
    const int alone = aloneColourMs(ground, colours, key.robot, timing);
    if (alone >= LostMs) return std::nullopt;
    return std::max(total, alone);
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
