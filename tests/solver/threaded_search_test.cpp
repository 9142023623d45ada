// The threaded search: several threads taking batches of states off the open list
// together find what one thread finds. A ThreadSanitizer build runs this test
// (`make tsan`) to hold the sharing of the nodes, the open list and the batch counter
// to the memory model.

#include <gtest/gtest.h>

#include "play/level_table.h"
#include "replay.h"
#include "search.h"

namespace kulibrix::solver {
namespace {

TEST(ThreadedSearch, FindsTheFastestTimeOneThreadFinds) {
    const Timing timing;
    // Levels 2 and 3: a few thousand states each, so many batches of 256.
    for (const int index : {1, 2}) {
        SCOPED_TRACE("level index " + std::to_string(index));
        const LevelRecord& start = LevelTable[static_cast<std::size_t>(index)];
        SearchLimits limits;
        const SearchResult alone = solveLevel(start, timing, limits);
        ASSERT_TRUE(alone.found);

        limits.threads = 4;
        const SearchResult together = solveLevel(start, timing, limits);
        ASSERT_TRUE(together.found);
        EXPECT_EQ(together.timeMs, alone.timeMs);
        const ReplayResult replayed = replayMoves(start, together.moves, timing);
        EXPECT_TRUE(replayed.cleared());
        EXPECT_EQ(replayed.timeMs, together.timeMs);
    }
}

}  // namespace
}  // namespace kulibrix::solver
