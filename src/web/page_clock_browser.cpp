// The page's visibility, as the browser reports it, drives the page's clock.
#include <SDL/SDL.h>
#include <emscripten/html5.h>

#include "shell/clock.h"
#include "web/page_clock.h"

namespace kulibrix::web {

namespace {

PageClock pageClock;

Uint32 pageTicks() { return visibleTime(pageClock, SDL_GetTicks()); }

EM_BOOL visibilityChanged(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event, void* /*userData*/) {
    if (event->hidden) {
        pageHidden(pageClock, SDL_GetTicks());
        SDL_PauseAudio(1);
    } else {
        pageShown(pageClock, SDL_GetTicks());
        SDL_PauseAudio(0);
    }
    return EM_FALSE;
}

}  // namespace

void startPageClock() {
    tickSource = pageTicks;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
}

}  // namespace kulibrix::web
