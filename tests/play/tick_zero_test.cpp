// Activities that start on the frame at which the tick counter stands at 0 (once every
// 49.7 days): each must still count as running, since a stamp of 0 means none.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "play/play_context.h"
#include "play_fixture.h"

namespace kulibrix {
namespace {

using testing_support::PlayTest;

struct StartAtZero {
    const char* name;
    std::function<void()> arrange;  // with the level entered, before the frame at tick 0
    Uint32 PlayContext::*stamp;
};

void PrintTo(const StartAtZero& c, std::ostream* os) { *os << c.name; }

class TickZero : public PlayTest, public ::testing::WithParamInterface<StartAtZero> {};

TEST_P(TickZero, AStartAtTickZeroIsStampedAsRunning) {
    startLevel(0);
    setBoard(10, 7, Right, {{0, "B"}, {7, "...........R"}});
    play.levelStartTick = 0u - 5000u;  // five seconds into the level
    GetParam().arrange();
    frameAt(0);
    EXPECT_NE(play.*GetParam().stamp, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Activities, TickZero,
    ::testing::Values(
        StartAtZero{"step", [] { testing_support::fakeHeldKeys[SDLK_RIGHT] = 1; }, &PlayContext::stepTick},
        StartAtZero{"vanishing", [] { play.level.cells[cellIndex(1, 0)] = BlueBall; }, &PlayContext::vanishTick},
        StartAtZero{"time_up", [] { play.levelStartTick = 0u - 100000u; }, &PlayContext::timeUpTick},
        StartAtZero{"completion",
                    [] {
                        play.level.cells[cellIndex(0, 0)] = EmptyCell;
                        play.level.cells[cellIndex(11, 7)] = EmptyCell;
                    },
                    &PlayContext::levelDoneTick}),
    [](const auto& info) { return std::string(info.param.name); });

using TickZeroPush = PlayTest;

TEST_F(TickZeroPush, ItsBallLandsAfterTheStep) {
    startLevel(0);
    setBoard(10, 7, Right, {{0, "B"}, {7, "...........R"}});
    play.levelStartTick = 0u - 5000u;
    holdKey(SDLK_RIGHT);
    frameAt(0);
    releaseKey(SDLK_RIGHT);
    frameAt(302);  // the start was taken as tick 1
    EXPECT_EQ(cellAt(12, 7), RedBall);
    EXPECT_EQ(cellAt(11, 7), EmptyCell);
    EXPECT_EQ(play.level.playerX, 11);
}

}  // namespace
}  // namespace kulibrix
