// Kulibrix: push the coloured balls together until the board is clear.
#include <cstdio>
#include <string>

#include "shell/app.h"
#include "shell/arguments.h"
#include "shell/levels_option.h"

int main(int argc, char** argv) {
    using namespace kulibrix;
    const Arguments arguments = readArguments(argc, argv);
    switch (arguments.request) {
        case Request::Help:
            std::fputs(GameUsage, stdout);
            return 0;
        case Request::Version:
            std::printf("kulibrix %s\n", GameVersion);
            return 0;
        case Request::Refused:
            std::fprintf(stderr, "%s\n", arguments.refusal.c_str());
            return 2;
        case Request::Play:
            break;
    }
    // A faulty levels file is refused before the window opens and before any file of
    // the player's is made.
    std::string refusal;
    if (!arguments.levelsPath.empty() && takeLevelsFile(arguments.levelsPath.c_str(), refusal) != 0) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    return runGame();
}
