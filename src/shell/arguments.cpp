#include "shell/arguments.h"

#include <string_view>

namespace kulibrix {

namespace {

Arguments refused(const std::string& why) {
    return {Request::Refused, "", "kulibrix: " + why + "; try kulibrix --help"};
}

}  // namespace

Arguments readArguments(int argc, const char* const* argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") return {Request::Help, "", ""};
        if (argument == "--version") return {Request::Version, "", ""};
        if (argument == "--levels") {
            if (!arguments.levelsPath.empty()) return refused("--levels is given twice");
            if (i + 1 == argc || argv[i + 1][0] == '\0') return refused("--levels needs a file");
            arguments.levelsPath = argv[++i];
            continue;
        }
        return refused("unknown argument '" + std::string(argument) + "'");
    }
    return arguments;
}

}  // namespace kulibrix
