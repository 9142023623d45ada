#pragma once
// A search state: the balls of a board at rest and the robot's exact cell. The
// walls never change, so they are kept once per level, not in each state.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "play/level_record.h"

namespace kulibrix::solver {

constexpr int MaxBalls = 24;
constexpr int ColourCount = 4;
constexpr std::uint16_t NoBall = 0xFFFF;
constexpr std::uint8_t AnyColour = ColourCount;

// A ball as one number: cell * 4 + colour (0 red, 1 blue, 2 green, 3 purple).
constexpr std::uint16_t ballCode(int cell, Cell ball) {
    return static_cast<std::uint16_t>(cell * 4 + (ball - RedBall));
}
constexpr int ballCell(std::uint16_t code) { return code / 4; }
constexpr int ballColour(std::uint16_t code) { return code % 4; }

struct Key {
    std::array<std::uint16_t, MaxBalls> balls;  // ascending, NoBall after the last
    std::uint16_t robot;
    // Only for a search that limits colour changes between markings: the colour
    // pushed since the last marking, and how often it has changed.
    std::uint8_t pushing = AnyColour;
    std::uint8_t changes = 0;

    bool operator==(const Key&) const = default;
};

std::uint64_t hashOf(const Key& key);

struct KeyHash {
    std::size_t operator()(const Key& key) const { return static_cast<std::size_t>(hashOf(key)); }
};

int ballsIn(const Key& key);

// False when the board holds more than MaxBalls balls.
bool keyOf(const LevelRecord& level, Key& key);

// After a push only the cells that held balls before and the landing cell can hold
// one, so the new key is read from those cells of the board the rules produced.
Key keyAfterPush(const Key& before, const LevelRecord& after, int landingCell);

// The board of a state: walls holds the level with its balls taken away.
LevelRecord recordOf(const LevelRecord& walls, const Key& key);

constexpr std::uint32_t NoNode = 0xFFFFFFFF;

struct Node {
    Key key;
    int g;                 // ms from the start of the search
    std::uint32_t parent;  // NoNode for the start
    std::uint16_t stand;   // the cell the robot walked to before its push
    Direction push;
};

// A deque, not a vector: growing it never copies, so a big search needs no room twice.
using Nodes = std::deque<Node>;

// Open addressing over node indices; the keys live in the nodes.
class StateTable {
public:
    explicit StateTable(const Nodes& nodes);

    // The node holding key, or NoNode with slot set to where it would go.
    std::uint32_t find(const Key& key, std::size_t& slot) const;
    void insert(std::size_t slot, std::uint32_t node);
    // The slots, and about as much again for the moment they grow.
    std::size_t bytesUsed() const { return slots_.size() * sizeof(std::uint32_t) * 2; }

private:
    void grow();

    const Nodes& nodes_;
    std::vector<std::uint32_t> slots_;
    std::size_t used_ = 0;
};

}  // namespace kulibrix::solver
