#pragma once
// Reaching a screen the way the game does, and what to look at once there.

#include <SDL/SDL.h>

#include "assets/sounds.h"
#include "game_fixture.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace kulibrix::testing_support {

class ScreenWalkTest : public GameTest {
protected:
    void reachTitle() { changeScreen(screen, 0); }
    void reachMenu() { walkToMenu(screen); }
    void reachCredits() {
        reachMenu();
        changeScreen(screen, CreditsChoice);
    }
    void reach(ScreenState state) {
        if (state == ScreenState::Title) reachTitle();
        if (state == ScreenState::Menu) reachMenu();
        if (state == ScreenState::Credits) reachCredits();
    }
};

inline const char* keyName(SDLKey key) { return SDL_GetKeyName(key); }

}  // namespace kulibrix::testing_support
