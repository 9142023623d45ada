// The desktop loop's frame cap: a frame done early sleeps to an absolute deadline, one
// that is late or whose flip waited for the display does not, and the game's own clock
// is never touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game_fixture.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/frame_pace.h"
#include "shell/screen_machine.h"

namespace kulibrix {
namespace {

using frame_pace::PacedFlipMicros;
using frame_pace::RefreshMicros;

struct PaceCase {
    const char* what;
    std::uint64_t deadline, now, flipMicros;
    std::uint64_t until, nextDeadline;
};

constexpr std::uint64_t Due = 100000;
constexpr PaceCase PaceCases[] = {
    {"the first frame", 0, 5000, 0, 0, 5000 + RefreshMicros},
    {"early, nothing presented", Due, Due - 15000, 0, Due, Due + RefreshMicros},
    {"early by a microsecond", Due, Due - 1, 40, Due, Due + RefreshMicros},
    {"early, a quick flip", Due, Due - 9000, PacedFlipMicros - 1, Due, Due + RefreshMicros},
    {"a flip that waited for the display", Due, Due - 9000, PacedFlipMicros, 0, Due - 9000 + RefreshMicros},
    {"exactly on time", Due, Due, 0, 0, Due + RefreshMicros},
    {"late", Due, Due + 30000, 0, 0, Due + 30000 + RefreshMicros},
};

TEST(FramePaceTest, AnEarlyFrameSleepsToItsDeadlineAndOthersStartAgainFromNow) {
    for (const PaceCase& row : PaceCases) {
        const frame_pace::Wait wait = frame_pace::planWait(row.deadline, row.now, row.flipMicros);
        EXPECT_EQ(wait.until, row.until) << row.what;
        EXPECT_EQ(wait.nextDeadline, row.nextDeadline) << row.what;
    }
}

// The loop on a still title, each frame's work taking 3 ms of the steady clock: it
// sleeps to deadlines exactly one refresh apart (a sleep for a refresh after the work
// would drift by the work each frame), and the game's clock stands where it was.
constexpr std::uint64_t WorkMicros = 3000;
constexpr std::size_t SleepsWatched = 8;
std::vector<std::uint64_t> sleeps;

std::uint64_t workingClock() {
    testing_support::fakeSteadyMicros += WorkMicros / 3;  // read three times a frame
    return testing_support::fakeSteadyMicros;
}

void recordSleep(std::uint64_t deadline) {
    sleeps.push_back(deadline);
    if (deadline > testing_support::fakeSteadyMicros) testing_support::fakeSteadyMicros = deadline;
    if (sleeps.size() == SleepsWatched) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

using FrameLoopTest = testing_support::GameTest;

TEST_F(FrameLoopTest, AStillTitleSleepsToDeadlinesOneRefreshApartWithoutDrift) {
    changeScreen(screen, 0);  // Title
    sleeps.clear();
    frame_pace::steadyMicros = workingClock;
    frame_pace::sleepUntilMicros = recordSleep;
    const Uint32 ticks = testing_support::fakeTicks;
    runMainLoop(screen);

    ASSERT_EQ(sleeps.size(), SleepsWatched) << "a frame done early did not sleep";
    for (std::size_t i = 1; i < sleeps.size(); ++i) {
        EXPECT_EQ(sleeps[i] - sleeps[i - 1], RefreshMicros) << "sleep " << i;
    }
    EXPECT_EQ(testing_support::fakeTicks, ticks);
    EXPECT_EQ(screenState, ScreenState::Title);
}

}  // namespace
}  // namespace kulibrix
