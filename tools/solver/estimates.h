#pragma once
// Lower bounds of the time a board still needs: the pushes and markings its balls
// need, colour by colour, and the walk to the first push.

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "ground.h"
#include "state.h"
#include "timing.h"

namespace kulibrix::solver {

// A time no board can still need: the board is lost.
constexpr int LostMs = 1 << 28;

// The balls of one colour, ascending cells; what a colour needs depends on nothing else.
struct ColourCells {
    std::array<std::uint16_t, MaxBalls> cells;
    int count = 0;

    bool operator==(const ColourCells& other) const {
        if (count != other.count) return false;
        for (int i = 0; i < count; ++i)
            if (cells[static_cast<std::size_t>(i)] != other.cells[static_cast<std::size_t>(i)]) return false;
        return true;
    }
};

struct ColourCellsHash {
    std::size_t operator()(const ColourCells& c) const;
};

// Remembers what each colour's balls need, since a push changes one colour only.
// One per thread; it forgets everything once it holds MaxEntries.
class ColourCosts {
public:
    static constexpr std::size_t MaxEntries = 1 << 19;
    // The ms the colour's pushes and markings take at least, or LostMs when it cannot vanish.
    int msFor(const Ground& ground, const ColourCells& colour, const Timing& timing);
    std::size_t bytesUsed() const { return known_.size() * (sizeof(ColourCells) + 32); }

private:
    std::unordered_map<ColourCells, int, ColourCellsHash> known_;
};

// The pushes and markings one colour needs, in ms (LostMs when it cannot vanish):
// its balls split into groups that vanish together, each group's pushes counted on
// the bare walls.
int colourMs(const Ground& ground, const ColourCells& colour, const Timing& timing);

// The steps the robot walks before it can push any ball on cells from robotCell, or
// -1 when it can push none; and the same for a ball of each colour.
int walkToFirstPush(const Board& cells, int robotCell);
std::array<int, ColourCount> walksToFirstPush(const Board& cells, int robotCell);

// What the colours need one after another (colourMsOf, in ms), with the walk to the
// first push of the first (firstWalk, -1 where no ball of a colour can be pushed now)
// and the steps between the first pushes of two colours.
int colourOrderMs(const Ground& ground, const std::array<ColourCells, ColourCount>& colours,
                  const std::array<int, ColourCount>& colourMsOf, const std::array<int, ColourCount>& firstWalk,
                  const Timing& timing);

// The most any colour of two or three balls needs alone with the robot in
// robotCell (the walking between its pushes counted), with every colour's
// markings; 0 where no table covers it, LostMs when a colour can never vanish.
int aloneColourMs(const Ground& ground, const std::array<ColourCells, ColourCount>& colours, int robotCell,
                  const Timing& timing);

// The time still needed to clear the board, or nothing when no sequence can. cells
// is the board the key describes; costs, when given, remembers colours.
std::optional<int> timeStillNeeded(const Ground& ground, const Key& key, const Board& cells, const Timing& timing,
                                   ColourCosts* costs = nullptr);
std::optional<int> timeStillNeeded(const Ground& ground, const Key& key, const Timing& timing);

// The time to the next marking: the closest two balls of a colour must meet.
int timeToNextMarking(const Ground& ground, const Key& key, const Timing& timing);

}  // namespace kulibrix::solver
