// Which video drivers can show the game to a player: text-mode drivers never, SDL 2's
// screenless ones only when the player asked for them by name.
#include <gtest/gtest.h>

#include "shell/video_driver.h"

namespace kulibrix {
namespace {

struct DriverCase {
    const char* driver;
    const char* chosen;  // SDL_VIDEODRIVER, or null when unset
    DriverSight sight;
};

constexpr DriverCase DriverCases[] = {
    {"x11", nullptr, DriverSight::Seen},
    {"KMSDRM", nullptr, DriverSight::Seen},
    {"fbcon", nullptr, DriverSight::Seen},
    {"caca", nullptr, DriverSight::TextOnly},
    {"caca", "caca", DriverSight::TextOnly},
    {"aalib", "aalib", DriverSight::TextOnly},
    {"offscreen", nullptr, DriverSight::Unseen},
    {"offscreen", "", DriverSight::Unseen},
    {"offscreen", "x11", DriverSight::Unseen},
    {"offscreen", "offscreenx", DriverSight::Unseen},
    {"offscreen", "offscreen", DriverSight::Seen},
    {"offscreen", "OFFSCREEN", DriverSight::Seen},
    {"offscreen", "x11,offscreen", DriverSight::Seen},
    {"dummy", nullptr, DriverSight::Unseen},
    {"dummy", "wayland,x11", DriverSight::Unseen},
    {"dummy", "dummy", DriverSight::Seen},
    {"dummy", "dummy,x11", DriverSight::Seen},
};

TEST(VideoDriverTest, OnlyDriversThatShowTheGameOrWereChosenAreKept) {
    for (const DriverCase& row : DriverCases) {
        EXPECT_EQ(judgeVideoDriver(row.driver, row.chosen), row.sight)
            << row.driver << " with SDL_VIDEODRIVER " << (row.chosen != nullptr ? row.chosen : "unset");
    }
}

}  // namespace
}  // namespace kulibrix
