#include "web/page_gamepad.h"

#include <SDL/SDL.h>
#include <emscripten.h>

#include <cstdlib>

#include "shell/gamepad.h"

namespace kulibrix::web {

void switchGamepadOn() {
    setenv(gamepad::SwitchVariable, "1", 0);
    // Pads in the browser's standard layout are shown in the game-controller layout.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
}

void openArrivedGamepad() {
    // The JavaScript inside is not C++: the formatter would split its === in two.
    // clang-format off
    const int arrived = EM_ASM_INT({
        const arrived = Module.kulibrixPadArrived === true;
        Module.kulibrixPadArrived = false;
        return arrived;
    });
    // clang-format on
    if (!arrived || gamepad::pad.joystick != nullptr) return;
    // The joystick list is made when the joystick subsystem starts.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    gamepad::openGamepad();
}

}  // namespace kulibrix::web
