// Every game test runs headless: SDL's dummy video and audio drivers, set before
// anything can initialise SDL.
//
// --sdl-implementation=classic|sdl12compat names the SDL 1.2 library that the tests
// must run on (the real game started by a test loads the same one); the tests do not
// run when the loader gave this process the other one.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// sdl12-compat reports 1.2.50 and up, the classic library 1.2.15 and lower.
const char* loadedSdlImplementation() { return SDL_Linked_Version()->patch >= 50 ? "sdl12compat" : "classic"; }

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::InitGoogleTest(&argc, argv);

    constexpr std::string_view option = "--sdl-implementation=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, option.size()) != option) continue;
        const std::string_view wanted = argument.substr(option.size());
        if (wanted != loadedSdlImplementation()) {
            const SDL_version* linked = SDL_Linked_Version();
            std::fprintf(stderr, "wanted SDL 1.2 implementation %.*s, but SDL %d.%d.%d (%s) was loaded\n",
                         static_cast<int>(wanted.size()), wanted.data(), linked->major, linked->minor,
                         linked->patch, loadedSdlImplementation());
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
