#include "virtual_controller.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>

namespace pad_player {
namespace {

void* sdl2 = nullptr;
SDL_Joystick* controller = nullptr;

// SDL 2's functions share their names with SDL 1.2's, so they are looked up by hand.
template <typename Function>
Function sdl2Function(const char* name) {
    return reinterpret_cast<Function>(dlsym(sdl2, name));
}

}  // namespace

bool attachController() {
    sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == nullptr) {
        std::fprintf(stderr, "pad player: SDL 2 is not loaded: is this sdl12-compat?\n");
        return false;
    }
    // Only the joystick subsystem, as sdl12-compat brings up: SDL 2 then makes no
    // controller events, and the game has to read the pad's state.
    if (sdl2Function<decltype(&SDL_InitSubSystem)>("SDL_InitSubSystem")(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "pad player: no SDL 2 joysticks\n");
        return false;
    }
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    description.name = "Kulibrix test controller";
    const int index =
        sdl2Function<decltype(&SDL_JoystickAttachVirtualEx)>("SDL_JoystickAttachVirtualEx")(&description);
    if (index < 0) {
        std::fprintf(stderr, "pad player: no virtual controller\n");
        return false;
    }
    controller = sdl2Function<decltype(&SDL_JoystickOpen)>("SDL_JoystickOpen")(index);
    return controller != nullptr;
}

void setButton(int button, bool down) {
    if (controller == nullptr) return;
    sdl2Function<decltype(&SDL_JoystickSetVirtualButton)>("SDL_JoystickSetVirtualButton")(controller, button,
                                                                                          down ? 1 : 0);
}

}  // namespace pad_player
