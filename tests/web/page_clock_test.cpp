// The page's clock: it stands still while the page is hidden and goes on from there.
#include <gtest/gtest.h>

#include <cstdint>

#include "web/page_clock.h"

namespace kulibrix::web {
namespace {

TEST(PageClockTest, FollowsTheTicksWhileThePageShows) {
    PageClock clock;
    EXPECT_EQ(visibleTime(clock, 0), 0u);
    EXPECT_EQ(visibleTime(clock, 1234), 1234u);
}

TEST(PageClockTest, StandsStillWhileHiddenAndGoesOnWhereItStopped) {
    PageClock clock;
    pageHidden(clock, 1000);
    EXPECT_EQ(visibleTime(clock, 1000), 1000u);
    EXPECT_EQ(visibleTime(clock, 61000), 1000u) << "a minute hidden counted";
    pageShown(clock, 61000);
    EXPECT_EQ(visibleTime(clock, 61000), 1000u) << "the time jumped on showing";
    EXPECT_EQ(visibleTime(clock, 61300), 1300u);

    // A second hiding adds to the first.
    pageHidden(clock, 62000);
    pageShown(clock, 72000);
    EXPECT_EQ(visibleTime(clock, 72500), 2500u);
}

TEST(PageClockTest, RepeatedReportsChangeNothing) {
    PageClock clock;
    pageShown(clock, 500);  // shown without having been hidden
    EXPECT_EQ(visibleTime(clock, 800), 800u);
    pageHidden(clock, 1000);
    pageHidden(clock, 5000);  // still hidden: the first moment counts
    pageShown(clock, 9000);
    pageShown(clock, 20000);  // still shown: nothing more is taken off
    EXPECT_EQ(visibleTime(clock, 21000), 13000u);
}

TEST(PageClockTest, KeepsCountingAcrossTheTickCountersWrap) {
    PageClock clock;
    constexpr std::uint32_t NearWrap = 0xFFFFFF00u;
    pageHidden(clock, NearWrap);
    pageShown(clock, NearWrap + 0x200u);  // wrapped to 0x100 while hidden
    EXPECT_EQ(visibleTime(clock, NearWrap + 0x300u), NearWrap + 0x100u);
}

}  // namespace
}  // namespace kulibrix::web
