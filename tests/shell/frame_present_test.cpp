// The desktop loop presents a frame only when its picture changed, and again at once
// when the window needs it: exposed, resized, full screen toggled, shown or focused.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "shell/app.h"
#include "shell/frame_present.h"
#include "shell/screen_machine.h"

namespace kulibrix {
namespace {

using FramePresentTest = testing_support::GameTest;

TEST_F(FramePresentTest, OnlyAChangedPictureIsPresented) {
    changeScreen(screen, 0);  // Title
    presentNextFrame();       // whatever an earlier test left on screen
    drawActiveScreen(screen);
    EXPECT_TRUE(presentFrame(screen)) << "the first frame";
    drawActiveScreen(screen);
    EXPECT_FALSE(presentFrame(screen)) << "the same title again";

    // One pixel, as a digit of the countdown changes a few.
    SDL_Rect pixel{319, 239, 1, 1};
    SDL_FillRect(screen, &pixel, SDL_MapRGB(screen->format, 1, 2, 3));
    EXPECT_TRUE(presentFrame(screen)) << "a pixel changed";
    EXPECT_FALSE(presentFrame(screen)) << "that picture is on screen now";
    drawActiveScreen(screen);
    EXPECT_TRUE(presentFrame(screen)) << "back to the title";
}

struct WindowEventCase {
    const char* what;
    SDL_Event event;
    bool presents;
};

SDL_Event keyDown(SDLKey key) {
    SDL_Event event{};
    event.type = event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event activity(Uint8 gain, Uint8 state) {
    SDL_Event event{};
    event.type = event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    return event;
}

SDL_Event ofType(Uint8 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

TEST_F(FramePresentTest, TheWindowGetsItsUnchangedPictureAgainWhenItNeedsIt) {
    const WindowEventCase cases[] = {
        {"exposed", ofType(SDL_VIDEOEXPOSE), true},
        {"resized", ofType(SDL_VIDEORESIZE), true},
        {"F4, full screen", keyDown(SDLK_F4), true},
        {"focus given back", activity(1, SDL_APPINPUTFOCUS), true},
        {"shown again", activity(1, SDL_APPACTIVE), true},
        {"focus lost", activity(0, SDL_APPINPUTFOCUS), false},
        {"the pointer came in", activity(1, SDL_APPMOUSEFOCUS), false},
        {"another key", keyDown(SDLK_DOWN), false},
    };
    changeScreen(screen, 0);  // Title: DOWN changes nothing there
    for (const WindowEventCase& row : cases) {
        drawActiveScreen(screen);
        presentFrame(screen);
        ASSERT_FALSE(presentFrame(screen)) << row.what << ": the picture is on screen";
        SDL_Event event = row.event;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        SDL_Event quit = ofType(SDL_QUIT);
        ASSERT_EQ(SDL_PushEvent(&quit), 0);
        runMainLoop(screen);  // takes both events, draws nothing
        EXPECT_EQ(presentFrame(screen), row.presents) << row.what;
    }
}

}  // namespace
}  // namespace kulibrix
