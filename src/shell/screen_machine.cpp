#include "shell/screen_machine.h"

#include "persist/progress_file.h"
#include "play/level_set.h"
#include "play/play_screen.h"
#include "screens/credits_screen.h"
#include "screens/menu_screen.h"
#include "screens/title_screen.h"

namespace kulibrix {

ScreenState screenState = ScreenState::Boot;

namespace {

// Indexed by ScreenState; Boot has no screen.
constexpr ScreenHandlers NoScreen{nullptr, nullptr, nullptr, nullptr};
constexpr ScreenHandlers Handlers[] = {
    NoScreen,
    {title_screen::enter, title_screen::leave, title_screen::draw, title_screen::key},
    {menu_screen::enter, menu_screen::leave, menu_screen::draw, menu_screen::key},
    {play_screen::enter, play_screen::leave, play_screen::draw, play_screen::key},
    {credits_screen::enter, credits_screen::leave, credits_screen::draw, credits_screen::key},
};

const ScreenHandlers& activeHandlers() {
    const int state = static_cast<int>(screenState);
    if (state < 0 || state >= static_cast<int>(std::size(Handlers))) return NoScreen;
    return Handlers[state];
}

// The state is stored before the screen is entered, so that the enter operation
// already sees it. A failed enter is not examined: the state stays.
void enterState(SDL_Surface* screen, ScreenState next, int argument) {
    screenState = next;
    if (const auto enter = activeHandlers().enter) enter(screen, argument);
}

void requestQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The stored level to resume, or BackToMenu when there is none. The program only
// writes indexes of the levels played; any other byte came from outside and must not
// index them.
int storedResumeLevel() {
    const int stored = readProgress();
    return stored >= 0 && stored < playedLevelCount() ? stored : BackToMenu;
}

void chooseFromMenu(SDL_Surface* screen, int choice) {
    switch (choice) {
        case StartGameChoice:
            enterState(screen, ScreenState::Play, 0);
            return;
        case ResumeChoice:
            // Decided again from the Play state: a stored level enters Play, nothing
            // stored leads back to a fresh Menu.
            screenState = ScreenState::Play;
            changeScreen(screen, storedResumeLevel());
            return;
        case CreditsChoice:
            enterState(screen, ScreenState::Credits, 0);
            return;
        case ExitChoice:
            // No screen is entered again; the main loop ends on the queued request.
            screenState = ScreenState::Boot;
            requestQuit();
            return;
        default:
            enterState(screen, ScreenState::Menu, 0);
            return;
    }
}

}  // namespace

int changeScreen(SDL_Surface* screen, int argument) {
    leaveScreen(screen);
    switch (screenState) {
        case ScreenState::Boot:
            enterState(screen, ScreenState::Title, 0);
            break;
        case ScreenState::Title:
        case ScreenState::Credits:
            enterState(screen, ScreenState::Menu, 0);
            break;
        case ScreenState::Menu:
            chooseFromMenu(screen, argument);
            break;
        case ScreenState::Play:
            if (argument == BackToMenu) {
                enterState(screen, ScreenState::Menu, 0);
            } else {
                enterState(screen, ScreenState::Play, argument);
            }
            break;
    }
    return -1;
}

int dispatchKey(SDL_Surface* screen, Uint8 pressed, SDLKey symbol) {
    if (const auto key = activeHandlers().key) key(screen, pressed, symbol);
    return -1;
}

bool drawActiveScreen(SDL_Surface* screen) {
    const auto draw = activeHandlers().draw;
    if (draw == nullptr) return false;
    draw(screen);
    return true;
}

int drawScreen(SDL_Surface* screen) {
    if (drawActiveScreen(screen)) SDL_Flip(screen);
    return -1;
}

int leaveScreen(SDL_Surface* screen) {
    if (const auto leave = activeHandlers().leave) leave(screen);
    return -1;
}

}  // namespace kulibrix
