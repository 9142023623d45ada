#include "shell/walk_to_level.h"

#include "play/play_context.h"
#include "shell/screen_machine.h"

namespace kulibrix {

int walkToMenu(SDL_Surface* screen) {
    switch (screenState) {
        case ScreenState::Boot:
            changeScreen(screen, 0);  // the title
            changeScreen(screen, 0);
            break;
        case ScreenState::Title:
        case ScreenState::Credits:
            changeScreen(screen, 0);
            break;
        case ScreenState::Play:
            changeScreen(screen, BackToMenu);
            break;
        case ScreenState::Menu:
            break;
    }
    return screenState == ScreenState::Menu ? -1 : 0;
}

int walkToLevel(SDL_Surface* screen, int levelIndex) {
    if (screenState != ScreenState::Play) {
        walkToMenu(screen);
        changeScreen(screen, StartGameChoice);  // level 1
        if (levelIndex != 0) changeScreen(screen, levelIndex);
    } else {
        changeScreen(screen, levelIndex);
    }
    return screenState == ScreenState::Play && play.levelIndex == levelIndex ? -1 : 0;
}

}  // namespace kulibrix
