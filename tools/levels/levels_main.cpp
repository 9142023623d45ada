// kulibrix-levels: a levels file as the game reads it, and the built-in levels
// written as one.
//
//   kulibrix-levels show FILE    the levels as the game will read them (walls resolved)
//   kulibrix-levels export       the thirty built-in levels, in the format
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "persist/levels_file_load.h"
#include "play/level_table.h"
#include "play/levels_file.h"

namespace kulibrix {
namespace {

constexpr const char* Usage =
    "usage: kulibrix-levels show FILE | export\n"
    "  show FILE    the file's levels as the game reads them, walls resolved\n"
    "  export       the built-in levels as a levels file, on standard output\n";

// The file's levels, or -1 after one line naming the file, the line and the fault.
int readLevels(const char* path, std::vector<FileLevel>& levels) {
    std::string bytes;
    return takeLevelsFrom(path, "kulibrix-levels", levels, bytes);
}

int show(const char* path) {
    std::vector<FileLevel> levels;
    if (readLevels(path, levels) != 0) return 1;
    std::fputs(writeLevelsFile(levels, std::string(path) + ", as the game reads it").c_str(), stdout);
    return 0;
}

int exportBuiltIn() {
    std::vector<FileLevel> levels;
    for (const LevelRecord& record : LevelTable) levels.push_back({record, ""});
    std::fputs(writeLevelsFile(levels,
                               "The thirty built-in levels of Kulibrix, written by kulibrix-levels export.\n"
                               "Format: docs/levels-file.md.")
                   .c_str(),
               stdout);
    return 0;
}

}  // namespace
}  // namespace kulibrix

int main(int argc, char** argv) {
    using namespace kulibrix;
    if (argc == 3 && std::strcmp(argv[1], "show") == 0) return show(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "export") == 0) return exportBuiltIn();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
}
