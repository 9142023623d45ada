// The solver's lower bound against every state of small boards, whose true fastest
// times come from a brute-force search over single moves played with the rules.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "board_text.h"
#include "colour_check.h"
#include "estimates.h"
#include "fastest_search.h"
#include "ground.h"
#include "play/board_rules.h"
#include "replay.h"
#include "search.h"
#include "state.h"

namespace kulibrix::solver {
namespace {

constexpr int Unreachable = 1 << 30;

struct StateGraph {
    std::vector<LevelRecord> states;                     // states[0] is the start
    std::vector<std::vector<std::pair<int, int>>> into;  // (from, ms) of each move into a state
    std::vector<int> toClear;                            // fastest ms from each state to a clear board
};

std::string boardKey(const LevelRecord& level) {
    std::string key(level.cells.begin(), level.cells.end());
    key += static_cast<char>(level.playerX);
    key += static_cast<char>(level.playerY);
    return key;
}

// Every board reachable by moves U, L, R, D, each a step and, when it groups balls,
// a marking; then the fastest time from each to a clear board, backwards from them.
StateGraph bruteForce(const LevelRecord& start, const Timing& timing) {
    StateGraph g;
    std::map<std::string, int> seen;
    const auto add = [&](const LevelRecord& level) {
        const auto [at, fresh] = seen.try_emplace(boardKey(level), static_cast<int>(g.states.size()));
        if (fresh) {
            g.states.push_back(level);
            g.into.emplace_back();
        }
        return at->second;
    };
    add(start);
    for (std::size_t i = 0; i < g.states.size(); ++i) {
        if (rules::countBalls(g.states[i].cells) == 0) continue;
        for (const Direction d : {Up, Left, Right, Down}) {
            LevelRecord next = g.states[i];
            if (!rules::attemptMove(next, d)) continue;
            rules::completeStep(next);
            int ms = timing.stepMs();
            if (rules::markTouchingBalls(next.cells) > 0) {
                rules::clearVanishing(next.cells);
                ms += timing.markingMs();
            }
            next.facing = Up;  // facing changes no move's outcome
            const int to = add(next);
            g.into[static_cast<std::size_t>(to)].push_back({static_cast<int>(i), ms});
        }
    }
    g.toClear.assign(g.states.size(), Unreachable);
    using Entry = std::pair<int, int>;  // (ms, state)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (std::size_t i = 0; i < g.states.size(); ++i) {
        if (rules::countBalls(g.states[i].cells) == 0) {
            g.toClear[i] = 0;
            open.push({0, static_cast<int>(i)});
        }
    }
    while (!open.empty()) {
        const auto [ms, s] = open.top();
        open.pop();
        if (ms > g.toClear[static_cast<std::size_t>(s)]) continue;
        for (const auto& [from, cost] : g.into[static_cast<std::size_t>(s)]) {
            int& best = g.toClear[static_cast<std::size_t>(from)];
            if (ms + cost < best) {
                best = ms + cost;
                open.push({best, from});
            }
        }
    }
    return g;
}

struct SmallBoard {
    const char* name;
    int robotX;
    int robotY;
    std::vector<testing::TextRow> rows;
};

const std::vector<SmallBoard>& smallBoards() {
    static const std::vector<SmallBoard> boards = {
        {"one pair, a walk between",
         1,
         1,
         {{0, "1111111"}, {1, "1.....1"}, {2, "1.R.R.1"}, {3, "1.....1"}, {4, "1111111"}}},
        {"two colours crossing",
         1,
         1,
         {{0, "111111"}, {1, "1....1"}, {2, "1.RB.1"}, {3, "1.BR.1"}, {4, "1....1"}, {5, "111111"}}},
        {"three of a colour",
         3,
         3,
         {{0, "1111111"}, {1, "1.....1"}, {2, "1.R.R.1"}, {3, "1.....1"}, {4, "1..R..1"}, {5, "1111111"}}},
        {"four of a colour and a pair",
         5,
         1,
         {{0, "1111111"}, {1, "1G.G..1"}, {2, "1.P.G.1"}, {3, "1G...P1"}, {4, "1111111"}}},
        {"a pair that meets round a corner",
         1,
         1,
         {{0, "1111111"}, {1, "1.....1"}, {2, "1.R...1"}, {3, "1.....1"}, {4, "1...R.1"}, {5, "1111111"}}},
        {"a ball in a corner", 3, 2, {{0, "111111"}, {1, "1R...1"}, {2, "1....1"}, {3, "1..R.1"}, {4, "111111"}}},
        {"balls in each other's way",
         3,
         3,
         {{0, "1111111"}, {1, "1.....1"}, {2, "1BR.RB1"}, {3, "1..1..1"}, {4, "1111111"}}},
        {"lost: lone colour", 1, 1, {{0, "11111"}, {1, "1...1"}, {2, "1.R.1"}, {3, "1B.B1"}, {4, "11111"}}},
        {"a pair of each colour, apart",
         5,
         2,
         {{0, "1111111111"}, {1, "1.R.R.B.B1"}, {2, "1........1"}, {3, "1111111111"}}},
        {"two pairs apart, the robot far off",
         7,
         3,
         {{0, "111111111"}, {1, "1R.R....1"}, {2, "1.......1"}, {3, "1....B.B1"}, {4, "111111111"}}},
    };
    return boards;
}

// Like every built-in level, a board at rest: no two balls of a colour touch.
LevelRecord levelOf(const SmallBoard& b) {
    LevelRecord level = testing::robotAt(b.robotX, b.robotY);
    level.cells = testing::boardFromRows(b.rows);
    Board scanned = level.cells;
    EXPECT_EQ(rules::markTouchingBalls(scanned), 0) << b.name << " is not at rest";
    return level;
}

ColourCells colourOf(const Key& key, int colour) {
    ColourCells c{};
    for (const std::uint16_t b : key.balls)
        if (b != NoBall && ballColour(b) == colour) c.cells[static_cast<std::size_t>(c.count++)] = ballCell(b);
    return c;
}

// The bound and each of its parts alone (the colours' groups, the walk to the first
// push; the bound adds the steps between colours), with and without the remembered
// colours, at every state of every board.
TEST(LowerBound, NeverExceedsTheFastestTimeFromAnyState) {
    const Timing timing;
    int orderStatesInAll = 0;
    int aloneStatesInAll = 0;  // where one colour alone is the whole board
    for (const SmallBoard& b : smallBoards()) {
        SCOPED_TRACE(b.name);
        const LevelRecord start = levelOf(b);
        const StateGraph g = bruteForce(start, timing);
        const Ground ground = groundOf(start);
        ColourCheck check(ground, timing, ColourCheckLimits{});
        ColourCosts costs;
        int lostStates = 0;
        int tightStates = 0;
        int orderStates = 0;  // where the steps between colours raise the bound
        Key startKey;
        ASSERT_TRUE(keyOf(start, startKey));
        int coloursAtStart = 0;
        for (int c = 0; c < ColourCount; ++c) coloursAtStart += colourOf(startKey, c).count > 0 ? 1 : 0;
        for (std::size_t i = 0; i < g.states.size(); ++i) {
            Key key;
            ASSERT_TRUE(keyOf(g.states[i], key));
            const std::optional<int> bound = timeStillNeeded(ground, key, timing);
            const std::optional<int> remembered = timeStillNeeded(ground, key, g.states[i].cells, timing, &costs);
            ASSERT_EQ(bound, remembered) << "state " << i;
            const bool clearable = g.toClear[i] < Unreachable;
            std::array<ColourCells, ColourCount> byColour{};
            int ballsLeft = 0;
            for (int c = 0; c < ColourCount; ++c) {
                byColour[static_cast<std::size_t>(c)] = colourOf(key, c);
                ballsLeft += byColour[static_cast<std::size_t>(c)].count;
            }
            const int alone = aloneColourMs(ground, byColour, key.robot, timing);
            // One colour of two or three balls alone is the whole board: the table
            // holds its true time, or knows it lost.
            if (coloursAtStart == 1 && ballsLeft >= 2 && ballsLeft <= 3) {
                ASSERT_EQ(alone, clearable ? g.toClear[i] : LostMs) << "state " << i;
                ++aloneStatesInAll;
            }
            if (clearable) {
                ASSERT_LE(alone, g.toClear[i]) << "state " << i;
                ASSERT_TRUE(bound.has_value()) << "state " << i << " called lost, clears in " << g.toClear[i];
                ASSERT_GE(*bound, alone) << "state " << i;
                ASSERT_LE(*bound, g.toClear[i]) << "state " << i;
                ASSERT_TRUE(check.mayClear(key)) << "state " << i << " dropped, clears in " << g.toClear[i];
                int colours = 0;
                for (int c = 0; c < ColourCount; ++c) {
                    const int ms = colourMs(ground, colourOf(key, c), timing);
                    ASSERT_LE(ms, g.toClear[i]) << "state " << i << " colour " << c;
                    colours += ms;
                }
                const int walk = walkToFirstPush(g.states[i].cells, key.robot);
                ASSERT_GE(walk, key.balls[0] == NoBall ? -1 : 0) << "state " << i;
                ASSERT_LE(walk * timing.stepMs(), g.toClear[i]) << "state " << i;
                ASSERT_GE(*bound, colours + std::max(walk, 0) * timing.stepMs()) << "state " << i;
                tightStates += g.toClear[i] > 0 && *bound == g.toClear[i] ? 1 : 0;
                orderStates += *bound > std::max(colours + std::max(walk, 0) * timing.stepMs(), alone) ? 1 : 0;
            } else {
                ++lostStates;
            }
        }
        if (b.name == std::string("lost: lone colour")) {
            EXPECT_EQ(lostStates, static_cast<int>(g.states.size()));
        } else if (g.toClear[0] < Unreachable) {
            // A bound of 0 everywhere would pass the checks above: it has to meet the
            // true time somewhere on a board not yet clear.
            EXPECT_GT(tightStates, 0);
        }
        orderStatesInAll += orderStates;
    }
    // The steps between colours are checked above only where they count.
    EXPECT_GT(orderStatesInAll, 0);
    EXPECT_GT(aloneStatesInAll, 0);
}

// Worked by hand: what the groups of a colour cost, where the walk counts, and the
// steps between colours.
TEST(LowerBound, PricesGroupsOfAColourTheWalkToThePushAndTheStepsBetweenColours) {
    const Timing timing;
    const int step = timing.stepMs();
    const int marking = timing.markingMs();
    struct Case {
        const char* name;
        SmallBoard board;
        int redMs;
        int walk;
        int totalMs;
    };
    const Case cases[] = {
        // Two pairs three cells apart: each pair needs two pushes and a marking; the
        // far pairing, or one ball alone, is never cheaper.
        {"two pairs",
         {"",
          5,
          1,
          {{0, "1111111111111"},
           {1, "1...........1"},
           {2, "1.R..R.R..R.1"},
           {3, "1...........1"},
           {4, "1111111111111"}}},
         2 * (2 * step + marking),
         0,
         2 * (2 * step + marking)},
        // Three: the lowest one comes up between the others, and all three vanish.
        {"three",
         {"",
          3,
          5,
          {{0, "1111111"},
           {1, "1.....1"},
           {2, "1.R.R.1"},
           {3, "1.....1"},
           {4, "1..R..1"},
           {5, "1.....1"},
           {6, "1111111"}}},
         2 * step + marking,
         0,
         2 * step + marking},
        // The robot walks three cells before it can push a ball.
        {"a walk first",
         {"", 7, 1, {{0, "111111111"}, {1, "1.......1"}, {2, "1.R.R...1"}, {3, "1.......1"}, {4, "111111111"}}},
         step + marking,
         3,
         3 * step + step + marking},
        // A pair of each colour, far apart: after the first push of red (one step to
        // it) the robot steps at least two cells to the blues, then blue's push and
        // marking (red's marking may fall in those steps).
        {"two colours apart",
         {"",
          6,
          2,
          {{0, "1111111111111"},
           {1, "1...........1"},
           {2, "1.R.R...B.B.1"},
           {3, "1...........1"},
           {4, "1111111111111"}}},
         step + marking,
         1,
         (1 + 2 + 1) * step + marking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelRecord start = levelOf(c.board);
        const Ground ground = groundOf(start);
        Key key;
        ASSERT_TRUE(keyOf(start, key));
        EXPECT_EQ(colourMs(ground, colourOf(key, 0), timing), c.redMs);
        EXPECT_EQ(walkToFirstPush(start.cells, key.robot), c.walk);
        EXPECT_EQ(timeStillNeeded(ground, key, timing), c.totalMs);
    }
}

TEST(LowerBound, ExactSearchFindsTheBruteForceTimeAndStoppedOnesStayBelowIt) {
    const Timing timing;
    for (const SmallBoard& b : smallBoards()) {
        SCOPED_TRACE(b.name);
        const LevelRecord start = levelOf(b);
        const int fastest = bruteForce(start, timing).toClear[0];

        // One thread, and several taking batches of states at once.
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            SearchLimits exactLimits;
            exactLimits.threads = threads;
            const SearchResult exact = solveLevel(start, timing, exactLimits);
            EXPECT_EQ(exact.found, fastest < Unreachable);
            if (exact.found) {
                EXPECT_EQ(exact.timeMs, fastest);
                EXPECT_EQ(replayMoves(start, exact.moves, timing).timeMs, fastest);
            }

            // Stopped after a few states, the least time left open is still a lower bound.
            for (const std::size_t states : {2u, 10u, 50u}) {
                SearchLimits few;
                few.maxStates = states;
                few.threads = threads;
                const SearchResult stopped = solveLevel(start, timing, few);
                if (stopped.stateLimitReached && fastest < Unreachable) {
                    EXPECT_LE(stopped.lowestOpenMs, fastest);
                }
            }

            FastestBudget budget;
            budget.threads = threads;
            const FastestResult best = searchFastest(start, timing, budget);
            if (fastest < Unreachable) {
                EXPECT_TRUE(best.proven);
                EXPECT_EQ(best.timeMs, fastest);
                EXPECT_EQ(best.lowerBoundMs, fastest);
            } else {
                EXPECT_TRUE(best.moves.empty());
            }
        }
    }
}

}  // namespace
}  // namespace kulibrix::solver
