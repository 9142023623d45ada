// The main loop: every queued event is handed on before the loop looks at a quit
// request, and the global keys act before the screen sees them.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "persist/master_volume.h"
#include "shell/app.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace kulibrix {
namespace {

using testing_support::GameTest;

void queueKey(Uint8 type, SDLKey key) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

void queueQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

using MainLoopTest = GameTest;

TEST_F(MainLoopTest, EventsBehindAQuitRequestAreHandledAndNoFrameFollows) {
    changeScreen(screen, 0);  // Title
    paintScreen();
    const Uint32 painted = pixelAt(160, 120);

    queueQuit();
    queueKey(SDL_KEYDOWN, SDLK_SPACE);  // Title -> Menu, though queued after the quit
    queueKey(SDL_KEYUP, SDLK_SPACE);
    queueKey(SDL_KEYDOWN, SDLK_DOWN);  // reaches the menu in the same drain
    runMainLoop(screen);

    EXPECT_EQ(screenState, ScreenState::Menu);
    EXPECT_EQ(pixelAt(160, 120), painted) << "a frame was drawn after the quit request";
}

TEST_F(MainLoopTest, TheMenusExitEndsTheLoopWithoutAnotherFrame) {
    walkToMenu(screen);
    paintScreen();
    const Uint32 painted = pixelAt(100, 100);
    queueKey(SDL_KEYDOWN, SDLK_ESCAPE);
    runMainLoop(screen);  // returns only because Exit queued a quit request
    EXPECT_EQ(screenState, ScreenState::Boot);
    EXPECT_EQ(pixelAt(100, 100), painted);
}

TEST_F(MainLoopTest, VolumeKeysActOnKeyDownOnlyAndStillReachTheScreen) {
    initMasterVolume();       // no settings file: 70, written once
    changeScreen(screen, 0);  // Title: its keys would not react to TAB or BACKSPACE
    queueKey(SDL_KEYDOWN, SDLK_TAB);
    queueKey(SDL_KEYUP, SDLK_TAB);
    queueKey(SDL_KEYDOWN, SDLK_TAB);
    queueKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    queueKey(SDL_KEYUP, SDLK_BACKSPACE);
    queueKey(SDL_KEYDOWN, SDLK_F4);  // unsupported by the dummy driver: nothing changes
    queueQuit();
    runMainLoop(screen);
    EXPECT_EQ(MasterVolume, 68);
    ASSERT_EQ(fake_mixer::mixer.writes.size(), 4u);
    EXPECT_EQ(fake_mixer::mixer.writes.back(), 68 | 68 << 8);
    EXPECT_EQ(screenState, ScreenState::Title);
}

}  // namespace
}  // namespace kulibrix
