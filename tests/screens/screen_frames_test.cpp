// A drawn frame of the title, credits and menu screens is exactly their pictures,
// pixel for pixel in the screen's 16-bit format.
#include <gtest/gtest.h>

#include <string>

#include "assets/pictures.h"
#include "expected_frame.h"
#include "screen_walk.h"
#include "screens/menu_screen.h"

namespace kulibrix {
namespace {

using testing_support::frameMatches;
using testing_support::frameOfPicture;
using testing_support::overlayPicture;
using testing_support::ScreenWalkTest;

using ScreenFrameTest = ScreenWalkTest;

// Painted first in a colour the art does not use, so a pixel left undrawn shows.
constexpr Uint32 Unpainted = 0xFF00FF;

TEST_F(ScreenFrameTest, TitleFrameIsTheWholeTitlePicture) {
    reachTitle();
    paintScreen(Unpainted);
    drawScreen(screen);
    EXPECT_TRUE(frameMatches(screen, frameOfPicture(screen, xpm::TitlePicture)));
}

TEST_F(ScreenFrameTest, CreditsFrameIsTheWholeCreditsPicture) {
    reachCredits();
    paintScreen(Unpainted);
    drawScreen(screen);
    EXPECT_TRUE(frameMatches(screen, frameOfPicture(screen, xpm::CreditsPicture)));
}

TEST_F(ScreenFrameTest, EveryFrameIsDrawnAnew) {
    reachTitle();
    const auto title = frameOfPicture(screen, xpm::TitlePicture);
    for (Uint32 paint : {Unpainted, 0x000000u, 0xFFFFFFu}) {
        paintScreen(paint);
        drawScreen(screen);
        ASSERT_TRUE(frameMatches(screen, title)) << "over paint #" << std::hex << paint;
    }
}

// Entry i's row of the highlight sheet in entry i's box, the background elsewhere.
class MenuFrameTest : public ScreenWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuFrameTest, ShowsTheHighlightedEntrysRowInItsBox) {
    const int entry = GetParam();
    reachMenu();
    for (int i = 0; i < entry; ++i) press(SDLK_DOWN);
    ASSERT_EQ(menu_screen::menuSelection, entry);

    paintScreen(Unpainted);
    drawScreen(screen);

    auto expected = frameOfPicture(screen, xpm::MenuBackground);
    const Sint16 rowTop = static_cast<Sint16>(30 * entry);
    overlayPicture(expected, screen, xpm::MenuHighlightSheet, {0, rowTop, 195, 30}, 65, 90 + rowTop);
    EXPECT_TRUE(frameMatches(screen, expected));
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, MenuFrameTest, ::testing::Range(0, 4),
                         [](const auto& info) { return "Entry" + std::to_string(info.param); });

}  // namespace
}  // namespace kulibrix
