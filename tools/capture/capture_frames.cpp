// Developer tool: draws one frame of each screen on SDL's dummy video driver and
// saves it as a BMP, for looking at the art in place and for the README.
//   kulibrix_capture OUTPUT_DIRECTORY
// Run it from the project's root. The Makefile's `frames` target turns the BMPs into PNGs.
#include <SDL/SDL.h>

#include <cstdlib>
#include <string>

#include "play/play_screen.h"
#include "screens/menu_screen.h"
#include "shell/app.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace {

using namespace kulibrix;

void save(SDL_Surface* screen, const std::string& directory, const char* name) {
    const std::string file = directory + "/" + name + ".bmp";
    if (SDL_SaveBMP(screen, file.c_str()) != 0) std::exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return EXIT_FAILURE;
    const std::string directory = argv[1];
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return EXIT_FAILURE;
    SDL_Surface* screen = initVideo();
    if (screen == nullptr) return EXIT_FAILURE;

    changeScreen(screen, 0);
    drawScreen(screen);
    save(screen, directory, "title");

    changeScreen(screen, 0);
    for (int entry = 0; entry < menu_screen::EntryCount; ++entry) {
        menu_screen::menuSelection = entry;
        drawScreen(screen);
        const std::string name = "menu_" + std::to_string(entry);
        save(screen, directory, name.c_str());
    }

    changeScreen(screen, CreditsChoice);
    drawScreen(screen);
    save(screen, directory, "credits");

    walkToLevel(screen, 0);
    drawScreen(screen);
    save(screen, directory, "play_level_1");

    leaveScreen(screen);
    SDL_Quit();
    return EXIT_SUCCESS;
}
