// kulibrix-levels: a levels file judged by the solver, as the game reads it, and the
// built-in levels written as one.
//
//   kulibrix-levels check [--seconds N] [--memory MIB] [--threads N] FILE
//   kulibrix-levels show FILE    the levels as the game will read them (walls resolved)
//   kulibrix-levels export       the thirty built-in levels, in the format
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "level_verdict.h"
#include "persist/levels_file_load.h"
#include "play/level_table.h"
#include "play/levels_file.h"

namespace kulibrix {
namespace {

constexpr const char* Usage =
    "usage: kulibrix-levels check [--seconds N] [--memory MIB] [--threads N] FILE | show FILE | export\n"
    "  check FILE    whether each level can be cleared, and in its time; status 0 only when\n"
    "                every level can. At most --seconds (default 30) and --memory MiB\n"
    "                (default 2048) a level, searched by --threads (default: up to 4 cores)\n"
    "  show FILE     the file's levels as the game reads them, walls resolved\n"
    "  export        the built-in levels as a levels file, on standard output\n";

// A whole number from 1 to most, or 0.
long numberIn(const char* text, long most) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 && n <= most ? n : 0;
}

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

int check(int argc, char** argv) {
    solver::VerdictBudget budget;
    budget.threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    int i = 2;
    for (; i + 1 < argc && std::string_view(argv[i]).substr(0, 2) == "--"; i += 2) {
        const std::string_view option = argv[i];
        long n = 0;
        if (option == "--seconds" && (n = numberIn(argv[i + 1], 86400)) > 0) {
            budget.time = std::chrono::seconds(n);
        } else if (option == "--memory" && (n = numberIn(argv[i + 1], 1L << 20)) > 0) {
            budget.memoryMiB = static_cast<std::size_t>(n);
        } else if (option == "--threads" && (n = numberIn(argv[i + 1], 256)) > 0) {
            budget.threads = static_cast<int>(n);
        } else {
            std::fprintf(stderr, "kulibrix-levels: %s %s is not an option of check\n%s", argv[i], argv[i + 1],
                         Usage);
            return 2;
        }
    }
    if (i + 1 != argc) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::vector<FileLevel> levels;
    if (readLevels(argv[i], levels) != 0) return 1;
    bool allInTime = true;
    for (const FileLevel& level : levels) {
        const solver::LevelVerdict verdict = solver::judgeLevel(level.record, budget);
        std::printf("%s\n", solver::verdictLine(level.record, level.title, verdict).c_str());
        std::fflush(stdout);
        allInTime = allInTime && verdict.verdict == solver::Verdict::InTime;
    }
    return allInTime ? 0 : 1;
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
    if (argc >= 3 && std::strcmp(argv[1], "check") == 0) return check(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "show") == 0) return show(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "export") == 0) return exportBuiltIn();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
}
