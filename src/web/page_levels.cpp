#include "web/page_levels.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "shell/levels_option.h"

namespace kulibrix::web {

namespace {

EM_JS(void, sayLevelsPlaying, (), { Module.kulibrixLevelsPlaying(); });
EM_JS(void, sayLevelsRefused, (const char* line), { Module.kulibrixLevelsRefused(UTF8ToString(line)); });

}  // namespace

void takePageLevels() {
    const char* path = std::getenv("KULIBRIX_LEVELS");
    if (path == nullptr || *path == '\0') return;
    std::string refusal;
    if (takeLevelsFile(path, refusal) == 0) {
        sayLevelsPlaying();
        return;
    }
    sayLevelsRefused(refusal.c_str());
}

}  // namespace kulibrix::web
