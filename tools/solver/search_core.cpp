#include "search_core.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "colour_check.h"
#include "estimates.h"
#include "play/board_rules.h"
#include "replay.h"
#include "walk.h"

namespace kulibrix::solver {
namespace {

using Clock = std::chrono::steady_clock;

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

// A state one push away, not yet in the table.
struct Successor {
    Key key;
    int g;
    int estimate;
    std::uint32_t parent;
    std::uint16_t stand;
    Direction push;
};

// What each thread keeps for itself while it expands states.
struct Scratch {
    Walk walk;
    ColourCosts costs;
    ColourCheck* check = nullptr;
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
        if (onBoard(nx, ny) && cells[static_cast<std::size_t>(cellIndex(nx, ny))] == ball) return true;
    }
    return false;
}

// Every push from node n that reaches a state faster than the table knows it and
// can still end within the budget. Reads the nodes and the table, writes neither,
// so several threads can expand at once while nothing is inserted.
void expand(const Ground& ground, const Timing& timing, const SearchLimits& limits, const Nodes& nodes,
            const StateTable& table, std::uint32_t n, Scratch& scratch, std::vector<Successor>& out) {
    const Key key = nodes[n].key;
    const int g0 = nodes[n].g;
    const LevelRecord here = recordOf(ground.walls, key);
    walkFrom(here.cells, key.robot, scratch.walk);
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
            const int walked = scratch.walk.distance[static_cast<std::size_t>(stand)];
            if (walked < 0) continue;

            LevelRecord after = here;
            after.playerX = static_cast<std::uint8_t>(sx);
            after.playerY = static_cast<std::uint8_t>(sy);
            if (!rules::attemptMove(after, d)) continue;
            rules::completeStep(after);
            int g = g0 + (walked + 1) * timing.stepMs();
            const int landing = cellIndex(x + o.dx, y + o.dy);
            const bool marked =
                touchesItsColour(after.cells, landing) && rules::markTouchingBalls(after.cells) > 0;
            if (marked) {
                rules::clearVanishing(after.cells);
                g += timing.markingMs();
            }

            Key nextKey = keyAfterPush(key, after, landing);
            if (limits.colourChanges != SearchLimits::AnyChanges && !marked) {
                nextKey.pushing = colour;
                nextKey.changes = static_cast<std::uint8_t>(key.changes + (change ? 1 : 0));
            }
            std::size_t slot = 0;
            const std::uint32_t seen = table.find(nextKey, slot);
            if (seen != NoNode && g >= nodes[seen].g) continue;
            const std::optional<int> estimate =
                timeStillNeeded(ground, nextKey, after.cells, timing, &scratch.costs);
            if (!estimate || (limits.timeBudgetMs > 0 && g + *estimate > limits.timeBudgetMs)) continue;
            if (seen == NoNode && scratch.check && marked && !scratch.check->mayClear(nextKey)) continue;
            out.push_back({nextKey, g, *estimate, n, static_cast<std::uint16_t>(stand), d});
        }
    }
}

// Threads that each run the same job on their part of a batch, and wait for the next.
class Crew {
public:
    explicit Crew(int size) {
        for (int id = 1; id < size; ++id) threads_.emplace_back([this, id] { serve(id); });
    }
    ~Crew() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Runs job(id) on every thread, this one as id 0, and returns when all are done.
    void run(const std::function<void(int)>& job) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            busy_ = static_cast<int>(threads_.size());
            ++round_;
        }
        wake_.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    void serve(int id) {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
                if (stopping_) return;
                seen = round_;
                job = job_;
            }
            (*job)(id);
            const std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t round_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

// The bytes a search holds: its nodes, its table, its open list (and room for it to
// grow), and what each thread remembers.
std::size_t bytesHeld(const Nodes& nodes, const StateTable& table, const std::vector<OpenEntry>& open,
                      const std::vector<std::unique_ptr<Scratch>>& scratch) {
    std::size_t bytes =
        nodes.size() * sizeof(Node) + table.bytesUsed() + open.capacity() * sizeof(OpenEntry) * 3 / 2;
    for (const auto& s : scratch) bytes += s->costs.bytesUsed() + (s->check ? s->check->bytesUsed() : 0);
    return bytes;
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

    // Several threads only for a whole-level search; each has its own colour check,
    // since the check remembers what it searched.
    const int threads = next ? 1 : std::max(1, limits.threads);
    std::vector<std::unique_ptr<Scratch>> scratch;
    std::vector<std::unique_ptr<ColourCheck>> checks;
    for (int t = 0; t < threads; ++t) {
        scratch.push_back(std::make_unique<Scratch>());
        if (check && t > 0) checks.push_back(std::make_unique<ColourCheck>(ground, timing, limits.check));
        scratch.back()->check = !check ? nullptr : t == 0 ? check : checks.back().get();
    }
    std::optional<Crew> crew;
    if (threads > 1) crew.emplace(threads);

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

    // At weight 1 the least f open, taken when no expansion is unmerged, is a bound
    // on the time of any sequence not yet found; the bound kept is the highest seen.
    int boundSeen = 0;
    const auto stop = [&](Outcome outcome) {
        if (end) {
            end->peakBytes = std::max(end->peakBytes, bytesHeld(nodes, table, open, scratch));
            end->lowestOpenF = outcome == Outcome::OutOfStates ? std::max(boundSeen, lowestOpen(nodes, open))
                                                               : SearchResult::NoBound;
        }
        return outcome;
    };
    const auto merge = [&](const Successor& s) {
        std::uint32_t n = table.find(s.key, slot);
        if (n != NoNode && s.g >= nodes[n].g) return;
        if (n == NoNode) {
            n = static_cast<std::uint32_t>(nodes.size());
            nodes.push_back({s.key, s.g, s.parent, s.stand, s.push});
            table.insert(slot, n);
        } else {
            nodes[n].g = s.g;
            nodes[n].parent = s.parent;
            nodes[n].stand = s.stand;
            nodes[n].push = s.push;
        }
        push({rankOf(s.key), s.g + limits.weight * guide(s.key, s.estimate), s.g, n});
    };

    // Each round takes a batch of the best entries, expands them on every thread,
    // and merges what they found in the batch's order (so a run does the same each
    // time). A cleared board counts only when it is the first entry of a batch:
    // then nothing open can lead to a faster one.
    const std::size_t batchSize = threads == 1 ? 1 : static_cast<std::size_t>(threads) * 64;
    std::vector<OpenEntry> batch;
    std::vector<std::vector<Successor>> found(batchSize);
    std::atomic<std::size_t> taken{0};
    const std::function<void(int)> job = [&](int id) {
        Scratch& mine = *scratch[static_cast<std::size_t>(id)];
        for (std::size_t i = taken++; i < batch.size(); i = taken++) {
            found[i].clear();
            expand(ground, timing, limits, nodes, table, batch[i].node, mine, found[i]);
        }
    };
    constexpr std::size_t ExpansionsBetweenChecks = 1024;
    std::size_t expansions = 0;
    std::size_t nextCheck = ExpansionsBetweenChecks;
    auto nextProgress = Clock::now() + std::chrono::milliseconds(static_cast<long>(limits.progressSeconds * 1000));

    while (!open.empty()) {
        batch.clear();
        while (!open.empty() && batch.size() < batchSize) {
            std::pop_heap(open.begin(), open.end());
            const OpenEntry entry = open.back();
            open.pop_back();
            if (entry.g != nodes[entry.node].g) continue;  // a faster way here came later
            const int ballsHere = ballsIn(nodes[entry.node].key);
            if (next && ballsHere < ballsAtStart) {
                next->found.push_back(entry.node);
                if (next->found.size() >= next->wanted) return stop(Outcome::Cleared);
                continue;
            }
            if (ballsHere == 0) {
                if (batch.empty()) {
                    goal = entry.node;
                    return stop(Outcome::Cleared);
                }
                push(entry);
                break;
            }
            batch.push_back(entry);
        }
        if (batch.empty()) continue;
        if (limits.weight == 1.0 && !limits.fewestBallsFirst && !next)
            boundSeen = std::max(boundSeen, static_cast<int>(batch.front().f));

        if (crew) {
            taken = 0;
            crew->run(job);
        } else {
            found[0].clear();
            expand(ground, timing, limits, nodes, table, batch[0].node, *scratch[0], found[0]);
        }
        for (std::size_t i = 0; i < batch.size(); ++i)
            for (const Successor& s : found[i]) merge(s);

        if (nodes.size() >= limits.maxStates) return stop(Outcome::OutOfStates);
        expansions += batch.size();
        if (expansions >= nextCheck) {
            nextCheck = expansions + ExpansionsBetweenChecks;
            const auto now = Clock::now();
            if (now >= limits.deadline) return stop(Outcome::OutOfStates);
            const std::size_t held = bytesHeld(nodes, table, open, scratch);
            if (end) end->peakBytes = std::max(end->peakBytes, held);
            if (limits.bytesAllowed && held > limits.bytesAllowed->load()) return stop(Outcome::OutOfStates);
            if (limits.progress && now >= nextProgress) {
                nextProgress = now + std::chrono::milliseconds(static_cast<long>(limits.progressSeconds * 1000));
                limits.progress(nodes.size(), boundSeen);
            }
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
