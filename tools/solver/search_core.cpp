#include "search_core.h"

#include <algorithm>

#include "colour_check.h"
#include "estimates.h"
#include "play/board_rules.h"
#include "replay.h"
#include "walk.h"

namespace kulibrix::solver {
namespace {

constexpr std::array<Direction, 4> Directions = {Up, Left, Right, Down};

struct OpenEntry {
    int rank;  // balls left when the search takes fewest balls first, else 0
    double f;
    int g;
    std::uint32_t node;

    // Least rank, then least f; among equals the deeper state, nearer an end.
    bool operator<(const OpenEntry& other) const {
        if (rank != other.rank) return rank > other.rank;
        if (f != other.f) return f > other.f;
        return g < other.g;
    }
};

// A board at rest has no contact, so only the ball a push landed can have made
// one: the full scan runs only then (the replay that checks every sequence runs
// it after each move).
bool touchesItsColour(const Board& cells, int landing) {
    const Cell ball = cells[static_cast<std::size_t>(landing)];
    const int x = landing % BoardColumns;
    const int y = landing / BoardColumns;
    for (const Direction d : Directions) {
        const rules::Offset o = rules::directionOffset(d);
        const int nx = x + o.dx;
        const int ny = y + o.dy;
        if (onBoard(nx, ny) &&
            cells[static_cast<std::size_t>(cellIndex(nx, ny))] == ball)
            return true;
    }
    return false;
}

// The bytes a search holds: its nodes, its table, its open list (and room for it to
// grow), and what the colour check remembers.
std::size_t bytesHeld(const Nodes& nodes, const StateTable& table, const std::vector<OpenEntry>& open,
                      const ColourCheck* check) {
    return nodes.size() * sizeof(Node) + table.bytesUsed() + open.capacity() * sizeof(OpenEntry) * 3 / 2 +
           (check ? check->bytesUsed() : 0);
}

// The least f among the entries still open (stale ones, left for a faster way, skipped).
int lowestOpen(const Nodes& nodes, const std::vector<OpenEntry>& open) {
    double lowest = SearchResult::NoBound;
    for (const OpenEntry& e : open)
        if (e.g == nodes[e.node].g) lowest = std::min(lowest, e.f);
    return static_cast<int>(lowest);
}

}  // namespace

Outcome runSearch(const Ground& ground, const Key& start, const Timing& timing, const SearchLimits& limits,
                  Nodes& nodes, std::uint32_t& goal, ColourCheck* check, NextMarkings* next, SearchEnd* end) {
    const std::optional<int> startEstimate = timeStillNeeded(ground, start, timing);
    if (!startEstimate || (check && !check->mayClear(start))) return Outcome::Exhausted;
    const int ballsAtStart = ballsIn(start);
    const auto rankOf = [&](const Key& k) { return limits.fewestBallsFirst ? ballsIn(k) : 0; };
    const auto guide = [&](const Key& k, int stillNeeded) {
        if (!next) return stillNeeded;
        return ballsIn(k) < ballsAtStart ? 0 : timeToNextMarking(ground, k, timing);
    };

    StateTable table(nodes);
    std::vector<OpenEntry> open;  // a heap, its top the entry to take next
    const auto push = [&](const OpenEntry& e) {
        open.push_back(e);
        std::push_heap(open.begin(), open.end());
    };
    std::size_t slot = 0;
    table.find(start, slot);
    nodes.push_back({start, 0, NoNode, 0, Up});
    table.insert(slot, 0);
    push({rankOf(start), limits.weight * guide(start, *startEstimate), 0, 0});

    // Stopping for a limit leaves every expanded state's successors open, so the
    // least f open is then a bound on the time of any sequence not yet found.
    const auto stop = [&](Outcome outcome) {
        if (end) {
            end->peakBytes = std::max(end->peakBytes, bytesHeld(nodes, table, open, check));
            end->lowestOpenF = outcome == Outcome::OutOfStates ? lowestOpen(nodes, open) : SearchResult::NoBound;
        }
        return outcome;
    };
    constexpr std::size_t ExpansionsBetweenChecks = 1024;
    std::size_t expansions = 0;

    Walk walk;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end());
        const OpenEntry entry = open.back();
        open.pop_back();
        if (entry.g != nodes[entry.node].g) continue;  // a faster way here came later
        const Key key = nodes[entry.node].key;
        const int ballsHere = ballsIn(key);
        if (next && ballsHere < ballsAtStart) {
            next->found.push_back(entry.node);
            if (next->found.size() >= next->wanted) return stop(Outcome::Cleared);
            continue;
        }
        if (ballsHere == 0) {
            goal = entry.node;
            return stop(Outcome::Cleared);
        }

        const LevelRecord here = recordOf(ground.walls, key);
        walkFrom(here.cells, key.robot, walk);
        for (const std::uint16_t b : key.balls) {
            if (b == NoBall) break;
            const auto colour = static_cast<std::uint8_t>(ballColour(b));
            const bool change = key.pushing != AnyColour && colour != key.pushing;
            if (change && key.changes >= limits.colourChanges) continue;
            const int x = ballCell(b) % BoardColumns;
            const int y = ballCell(b) / BoardColumns;
            for (const Direction d : Directions) {
                const rules::Offset o = rules::directionOffset(d);
                const int sx = x - o.dx;
                const int sy = y - o.dy;
                if (!onBoard(sx, sy)) continue;
                const int stand = cellIndex(sx, sy);
                const int walked = walk.distance[static_cast<std::size_t>(stand)];
                if (walked < 0) continue;

                LevelRecord after = here;
                after.playerX = static_cast<std::uint8_t>(sx);
                after.playerY = static_cast<std::uint8_t>(sy);
                if (!rules::attemptMove(after, d)) continue;
                rules::completeStep(after);
                int g = entry.g + (walked + 1) * timing.stepMs();
                const int landing = cellIndex(x + o.dx, y + o.dy);
                const bool marked = touchesItsColour(after.cells, landing) && rules::markTouchingBalls(after.cells) > 0;
                if (marked) {
                    rules::clearVanishing(after.cells);
                    g += timing.markingMs();
                }

                Key nextKey = keyAfterPush(key, after, landing);
                if (limits.colourChanges != SearchLimits::AnyChanges && !marked) {
                    nextKey.pushing = colour;
                    nextKey.changes = static_cast<std::uint8_t>(key.changes + (change ? 1 : 0));
                }
                std::uint32_t n = table.find(nextKey, slot);
                if (n != NoNode && g >= nodes[n].g) continue;
                const std::optional<int> estimate = timeStillNeeded(ground, nextKey, timing);
                if (!estimate || (limits.timeBudgetMs > 0 && g + *estimate > limits.timeBudgetMs)) continue;
                if (n == NoNode) {
                    if (check && marked && !check->mayClear(nextKey)) continue;
                    n = static_cast<std::uint32_t>(nodes.size());
                    nodes.push_back({nextKey, g, entry.node, static_cast<std::uint16_t>(stand), d});
                    table.insert(slot, n);
                } else {
                    nodes[n].g = g;
                    nodes[n].parent = entry.node;
                    nodes[n].stand = static_cast<std::uint16_t>(stand);
                    nodes[n].push = d;
                }
                push({rankOf(nextKey), g + limits.weight * guide(nextKey, *estimate), g, n});
            }
        }
        if (nodes.size() >= limits.maxStates) return stop(Outcome::OutOfStates);
        if (++expansions % ExpansionsBetweenChecks == 0) {
            if (std::chrono::steady_clock::now() >= limits.deadline) return stop(Outcome::OutOfStates);
            const std::size_t held = bytesHeld(nodes, table, open, check);
            if (end) end->peakBytes = std::max(end->peakBytes, held);
            if (limits.bytesAllowed && held > limits.bytesAllowed->load()) return stop(Outcome::OutOfStates);
        }
    }
    return stop(next && !next->found.empty() ? Outcome::Cleared : Outcome::Exhausted);
}

std::string movesTo(const Ground& ground, const Nodes& nodes, std::uint32_t n) {
    std::vector<std::uint32_t> chain;
    for (; nodes[n].parent != NoNode; n = nodes[n].parent) chain.push_back(n);
    std::reverse(chain.begin(), chain.end());

    std::string moves;
    Walk walk;
    for (const std::uint32_t step : chain) {
        const Key& before = nodes[nodes[step].parent].key;
        walkFrom(recordOf(ground.walls, before).cells, before.robot, walk);
        moves += lettersTo(walk, nodes[step].stand);
        moves += letterOf(nodes[step].push);
    }
    return moves;
}

}  // namespace kulibrix::solver
