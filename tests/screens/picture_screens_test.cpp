// The title and credits screens: five keys lead to the menu, nothing else does, and
// a picture that could not be made is skipped without blocking the way on.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "assets/sounds.h"
#include "screen_walk.h"
#include "screens/credits_screen.h"
#include "screens/menu_screen.h"
#include "screens/title_screen.h"

namespace kulibrix {
namespace {

using testing_support::keyName;
using testing_support::quitIsQueued;
using testing_support::ScreenWalkTest;

SDL_Surface*& pictureOf(ScreenState state) {
    return state == ScreenState::Title ? title_screen::picture : credits_screen::picture;
}

std::string screenName(ScreenState state) { return state == ScreenState::Title ? "Title" : "Credits"; }

constexpr ScreenState PictureScreens[] = {ScreenState::Title, ScreenState::Credits};
constexpr SDLKey LeavingKeys[] = {SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_LCTRL, SDLK_LALT};

// Test names are made before SDL is up, so SDL_GetKeyName cannot give them.
std::string leavingKeyName(SDLKey key) {
    switch (key) {
        case SDLK_SPACE:
            return "Space";
        case SDLK_RETURN:
            return "Return";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_LCTRL:
            return "LeftCtrl";
        case SDLK_LALT:
            return "LeftAlt";
        default:
            return std::to_string(key);
    }
}

// ---- The five keys, with the picture present or not.

class LeavingKeyTest : public ScreenWalkTest,
                       public ::testing::WithParamInterface<std::tuple<ScreenState, SDLKey>> {
protected:
    ScreenState state() const { return std::get<0>(GetParam()); }
    SDLKey key() const { return std::get<1>(GetParam()); }

    // The press leads to a fresh menu; its release then reaches the menu, which must
    // neither move, confirm, exit nor switch the tune.
    void expectPressLeadsToMenuAndReleaseIsIgnored() {
        press(key());
        ASSERT_EQ(screenState, ScreenState::Menu);
        EXPECT_EQ(pictureOf(state()), nullptr) << "the left screen still holds its picture";
        SDL_Surface* menuBackground = menu_screen::background;
        ASSERT_NE(menuBackground, nullptr);
        EXPECT_EQ(menu_screen::menuSelection, 0);
        const int musicBefore = Mix_PlayingMusic();

        release(key());

        EXPECT_EQ(screenState, ScreenState::Menu);
        EXPECT_EQ(menu_screen::menuSelection, 0) << "Start Game stays highlighted";
        EXPECT_EQ(menu_screen::background, menuBackground) << "the menu was left or entered again";
        EXPECT_EQ(requestsOf(MenuSelectSound), 0);
        EXPECT_EQ(Mix_PlayingMusic(), musicBefore);
        EXPECT_FALSE(quitIsQueued());
    }
};

TEST_P(LeavingKeyTest, PressLeadsToTheMenuWhoseReleaseIsIgnored) {
    openRecordingAudio();
    reach(state());
    ASSERT_EQ(screenState, state());
    ASSERT_NE(pictureOf(state()), nullptr);
    expectPressLeadsToMenuAndReleaseIsIgnored();
}

TEST_P(LeavingKeyTest, AMissingPictureIsSkippedAndTheKeyStillLeadsToTheMenu) {
    openRecordingAudio();
    reach(state());
    // As after a failed enter: the state is the screen's, the picture is absent.
    if (state() == ScreenState::Title) {
        title_screen::leave(screen);
    } else {
        credits_screen::leave(screen);
    }
    ASSERT_EQ(pictureOf(state()), nullptr);

    paintScreen(0x00FF00);
    drawScreen(screen);
    for (int y = 0; y < screen->h; ++y) {
        for (int x = 0; x < screen->w; ++x) {
            ASSERT_EQ(pixelAt(x, y), 0x00FF00u) << "something was drawn at (" << x << ", " << y << ")";
        }
    }
    ASSERT_EQ(screenState, state());
    expectPressLeadsToMenuAndReleaseIsIgnored();
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAndKey, LeavingKeyTest,
                         ::testing::Combine(::testing::ValuesIn(PictureScreens), ::testing::ValuesIn(LeavingKeys)),
                         [](const auto& info) {
                             return screenName(std::get<0>(info.param)) + "_" +
                                    leavingKeyName(std::get<1>(info.param));
                         });

// ---- Everything else stays on the screen.

class StayingTest : public ScreenWalkTest, public ::testing::WithParamInterface<ScreenState> {};

TEST_P(StayingTest, ReleasesAndOtherKeysDoNothing) {
    reach(GetParam());
    SDL_Surface* picture = pictureOf(GetParam());
    ASSERT_NE(picture, nullptr);

    // TAB, BACKSPACE and F4 have global effects in the main loop; the screen itself
    // must not react to them.
    constexpr SDLKey OtherKeys[] = {SDLK_UP,  SDLK_DOWN,      SDLK_LEFT, SDLK_RIGHT, SDLK_F1,   SDLK_a,
                                    SDLK_TAB, SDLK_BACKSPACE, SDLK_F4,   SDLK_RCTRL, SDLK_RALT, SDLK_KP_ENTER};
    for (SDLKey key : OtherKeys) {
        press(key);
        release(key);
        ASSERT_EQ(screenState, GetParam()) << keyName(key);
    }
    for (SDLKey key : LeavingKeys) {
        release(key);
        ASSERT_EQ(screenState, GetParam()) << "release of " << keyName(key);
    }
    EXPECT_EQ(pictureOf(GetParam()), picture) << "the screen was left or entered again";
    EXPECT_FALSE(quitIsQueued());
}

INSTANTIATE_TEST_SUITE_P(BothScreens, StayingTest, ::testing::ValuesIn(PictureScreens),
                         [](const auto& info) { return screenName(info.param); });

}  // namespace
}  // namespace kulibrix
