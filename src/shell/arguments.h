#pragma once
// The game's command line: nothing, `--levels FILE`, `--help` or `--version`.

#include <string>

namespace kulibrix {

enum class Request { Play, Help, Version, Refused };

struct Arguments {
    Request request = Request::Play;
    std::string levelsPath;  // Play: the levels file to play, or empty for the built-in levels
    std::string refusal;     // Refused: the one line that says why, without its ending
};

Arguments readArguments(int argc, const char* const* argv);

constexpr const char* GameUsage =
    "usage: kulibrix [--levels FILE]\n"
    "  --levels FILE  play the levels of FILE (a .kulibrix-levels file) in place of the built-in ones\n"
    "  --help         this text\n"
    "  --version      the game's version\n";

}  // namespace kulibrix
