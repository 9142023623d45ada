#include "screens/menu_screen.h"

#include "assets/picture.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "shell/game_keys.h"
#include "shell/screen_machine.h"

namespace kulibrix::menu_screen {

int menuSelection = 0;
SDL_Surface* background = nullptr;
SDL_Surface* highlightSheet = nullptr;

namespace {

void moveHighlight(int by) {
    playSound(MenuSelectSound);
    // EntryCount is added first because % keeps the sign of a negative number: UP on entry 0 gives
    // (0 - 1 + 4) % 4 = 3.
    menuSelection = (menuSelection + by + EntryCount) % EntryCount;
}

}  // namespace

int enter(SDL_Surface* screen, int /*argument*/) {
    menuSelection = 0;
    background = makePicture(xpm::MenuBackground);
    highlightSheet = makePicture(xpm::MenuHighlightSheet);
    // Both pictures are attempted before this test, so leave may be handed one or two null
    // pointers here.
    if (background == nullptr || highlightSheet == nullptr) {
        leave(screen);
        return 0;
    }
    return -1;
}

int leave(SDL_Surface* /*screen*/) {
    freePicture(highlightSheet);
    freePicture(background);
    return -1;
}

int draw(SDL_Surface* screen) {
    if (background != nullptr) SDL_BlitSurface(background, nullptr, screen, nullptr);
    if (highlightSheet != nullptr) {
        // The blit writes the clipped rectangle back, so it gets copies.
        SDL_Rect source = highlightSourceRect(menuSelection);
        SDL_Rect target = highlightTargetRect(menuSelection);
        SDL_BlitSurface(highlightSheet, &source, screen, &target);
    }
    return -1;
}

int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol) {
    if (pressed != SDL_PRESSED) return -1;
    switch (symbol) {
        case SDLK_UP:
            moveHighlight(-1);
            break;
        case SDLK_DOWN:
            moveHighlight(+1);
            break;
        case keys::Choose:
        case keys::ChooseToo:
            changeScreen(screen, menuSelection);
            break;
        case keys::Back:
            changeScreen(screen, ExitChoice);
            break;
        case keys::Music:
            toggleMusic();
            break;
        default:
            break;
    }
    return -1;
}

}  // namespace kulibrix::menu_screen
