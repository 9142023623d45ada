/*
 * Turns boards into compact keys and back, and finds the node that holds a given key. A key lists
 * its balls by ascending cell, so equal positions give equal keys; keyOf and keyAfterPush both
 * keep that order, and hashing and comparing rely on it. StateTable stores only node indices, so a
 * node must already be in the deque when its index is inserted.
 */
#include "state.h"

#include "play/board_rules.h"

namespace kulibrix::solver {

std::uint64_t hashOf(const Key& key) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.robot ^ (std::uint64_t{key.pushing} << 16) ^
                      (std::uint64_t{key.changes} << 20);
    for (const std::uint16_t b : key.balls) {
        if (b == NoBall) break;
        h = (h ^ b) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h * 0xBF58476D1CE4E5B9ull;
}

int ballsIn(const Key& key) {
    int n = 0;
    while (n < MaxBalls && key.balls[static_cast<std::size_t>(n)] != NoBall) ++n;
    return n;
}

bool keyOf(const LevelRecord& level, Key& key) {
    key = Key{};
    key.balls.fill(NoBall);
    key.robot = static_cast<std::uint16_t>(cellIndex(level.playerX, level.playerY));
    std::size_t n = 0;
    for (int i = 0; i < BoardCellCount; ++i) {
        const Cell c = level.cells[static_cast<std::size_t>(i)];
        if (!rules::isBall(c)) continue;
        // Exactly MaxBalls balls fit; one more gives false.
        if (n == MaxBalls) return false;
        key.balls[n++] = ballCode(i, c);
    }
    return true;
}

// Merges the landing cell into the sorted old cells and skips those now empty. With balls at 5 and
// 9, pushing 9 to 8 takes 5, then 8, and finds 9 empty. The landing cell must not have held a ball
// before, or it would be taken twice.
Key keyAfterPush(const Key& before, const LevelRecord& after, int landingCell) {
    Key key{};
    key.balls.fill(NoBall);
    key.robot = static_cast<std::uint16_t>(cellIndex(after.playerX, after.playerY));
    std::size_t n = 0;
    bool landingTaken = false;
    const auto take = [&](int cell) {
        const Cell c = after.cells[static_cast<std::size_t>(cell)];
        if (rules::isBall(c)) key.balls[n++] = ballCode(cell, c);
    };
    for (const std::uint16_t b : before.balls) {
        if (b == NoBall) break;
        if (!landingTaken && landingCell < ballCell(b)) {
            take(landingCell);
            landingTaken = true;
        }
        take(ballCell(b));
    }
    if (!landingTaken) take(landingCell);
    return key;
}

LevelRecord recordOf(const LevelRecord& walls, const Key& key) {
    LevelRecord level = walls;
    for (const std::uint16_t b : key.balls) {
        if (b == NoBall) break;
        level.cells[static_cast<std::size_t>(ballCell(b))] = static_cast<Cell>(RedBall + ballColour(b));
    }
    level.playerX = static_cast<std::uint8_t>(key.robot % BoardColumns);
    level.playerY = static_cast<std::uint8_t>(key.robot / BoardColumns);
    return level;
}

StateTable::StateTable(const Nodes& nodes) : nodes_(nodes), slots_(1u << 16, NoNode) {}

std::uint32_t StateTable::find(const Key& key, std::size_t& slot) const {
    const std::size_t mask = slots_.size() - 1;
    // The slot count is a power of two, so the mask replaces a remainder. At least half the slots
    // stay free, which ends the probing.
    for (slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t n = slots_[slot];
        if (n == NoNode || nodes_[n].key == key) return n;
    }
}

// slot must come from a find that returned NoNode, with no insert since: growing moves the
// entries.
void StateTable::insert(std::size_t slot, std::uint32_t node) {
    slots_[slot] = node;
    if (++used_ * 2 > slots_.size()) grow();
}

void StateTable::grow() {
    std::vector<std::uint32_t> old(slots_.size() * 2, NoNode);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    // The stored keys are distinct, so looking for a free slot is enough.
    for (const std::uint32_t n : old) {
        if (n == NoNode) continue;
        std::size_t slot = hashOf(nodes_[n].key) & mask;
        while (slots_[slot] != NoNode) slot = (slot + 1) & mask;
        slots_[slot] = n;
    }
}

}  // namespace kulibrix::solver
