// Kulibrix on a web page: the desktop game's start-up, main loop pass and shutdown, with
// the browser driving the passes, one per display frame.
#include <emscripten.h>

#include <cstdlib>

#include "shell/app.h"
#include "web/loudness.h"
#include "web/page_clock.h"
#include "web/page_gamepad.h"
#include "web/page_levels.h"
#include "web/page_storage.h"

namespace {

SDL_Surface* screen = nullptr;

void runPass() {
    kulibrix::web::openArrivedGamepad();
    if (!kulibrix::runMainLoopPass(screen)) {
        // The menu's Exit: the game shuts down as on the desktop, and the page says so.
        kulibrix::shutDown(screen);
        kulibrix::web::storeChangedFiles();
        emscripten_cancel_main_loop();
        EM_ASM({ Module.kulibrixEnded(true); });
        return;
    }
    kulibrix::web::saveChangedSettings();
    kulibrix::web::storeChangedFiles();
}

}  // namespace

int main() {
    kulibrix::web::startPageClock();
    kulibrix::web::startPageStorage();
    kulibrix::web::switchGamepadOn();
    // Where a CSS pixel is several device pixels (phones, many laptops) the library would
    // make the canvas that many times larger and draw the picture into its corner; the
    // page scales the 320x240 canvas itself, with sharp pixels.
    setenv("SDL12COMPAT_HIGHDPI", "0", 0);
    kulibrix::web::takePageLevels();
    screen = kulibrix::startUp();
    if (screen == nullptr) {
        // Start-up has said why on standard output or error, which is the console here.
        EM_ASM({ Module.kulibrixEnded(false); });
        return 1;
    }
    kulibrix::web::applyLoudness();
    kulibrix::web::storeChangedFiles();
    constexpr int EveryDisplayFrame = 0;
    constexpr int NeverReturn = 1;
    emscripten_set_main_loop(runPass, EveryDisplayFrame, NeverReturn);
    return 0;
}
