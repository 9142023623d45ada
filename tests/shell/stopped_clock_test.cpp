// The game's clock leaves out the time the game stood stopped: a reading more than a
// second after the one before, or the first after SIGCONT, takes up where the last left
// off; every other reading keeps the platform's pace, across the counter's wrap too.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "shell/clock.h"

namespace kulibrix {
namespace {

struct Reading {
    Uint32 ticks;
    bool continued;
    Uint32 time;  // what the game reads
};

struct Readings {
    const char* name;
    std::vector<Reading> readings;
    friend void PrintTo(const Readings& c, std::ostream* out) { *out << c.name; }
};

class RunningTime : public testing::TestWithParam<Readings> {};

TEST_P(RunningTime, LeavesOutOnlyTheGapsOfAStop) {
    StopClock clock;
    for (const Reading& reading : GetParam().readings) {
        EXPECT_EQ(runningTime(clock, reading.ticks, reading.continued), reading.time) << "at " << reading.ticks;
    }
}

constexpr Uint32 Wrap = 0xFFFFFFFFu;

INSTANTIATE_TEST_SUITE_P(
    Clock, RunningTime,
    testing::Values(
        Readings{"FramesKeepThePlatformsPace", {{5000, false, 5000}, {5016, false, 5016}, {5500, false, 5500}}},
        Readings{"ASecondBetweenFramesIsStillPlay", {{5000, false, 5000}, {6000, false, 6000}}},
        Readings{"AStopOfAHundredSecondsIsLeftOut",
                 {{5000, false, 5000}, {105000, false, 5000}, {105016, false, 5016}}},
        Readings{"JustOverASecondIsAStop", {{5000, false, 5000}, {6001, false, 5000}, {6017, false, 5016}}},
        Readings{"AfterSigcontEvenAShortStopIsLeftOut",
                 {{5000, false, 5000}, {5400, true, 5000}, {5416, false, 5016}}},
        Readings{"StopsAddUp", {{100, false, 100}, {5100, false, 100}, {5110, true, 100}, {5120, false, 110}}},
        Readings{"TheFirstReadingIsThePlatformsCount", {{90000, true, 90000}, {90016, false, 90016}}},
        Readings{"AcrossTheCountersWrap", {{Wrap - 10, false, Wrap - 10}, {5, false, 5}, {3000, false, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kulibrix
