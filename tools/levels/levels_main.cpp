// kulibrix-levels: a levels file judged by the solver, as the game reads it, and the
// built-in levels written as one.
//
//   kulibrix-levels check [--seconds N] [--memory MIB] [--threads N] FILE
//   kulibrix-levels show FILE    the levels as the game will read them (walls resolved)
//   kulibrix-levels export       the thirty built-in levels, in the format
//   kulibrix-levels link FILE BASE   the page's address that opens FILE: BASE#levels=...
#include <algorithm>
#include <chrono>
#include <cstdint>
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
    "  export        the built-in levels as a levels file, on standard output\n"
    "  link FILE BASE  the address of the page at BASE that plays FILE:\n"
    "                BASE#levels= and the file in base64url\n";

// RFC 4648's URL-safe alphabet, without padding: the whole file fits an address's fragment.
std::string base64url(const std::string& bytes) {
    constexpr const char* Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = group << 8 | (k < left ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k <= left; ++k) text += Alphabet[group >> (18 - 6 * k) & 0x3F];
    }
    return text;
}

// A whole number from 1 to most, or 0.
long numberIn(const char* text, long most) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 && n <= most ? n : 0;
}

// The file's levels and its bytes, or -1 after one line naming the file, the line and
// the fault.
int readLevels(const char* path, std::vector<FileLevel>& levels, std::string& bytes) {
    std::string refusal;
    if (takeLevelsFrom(path, "kulibrix-levels", levels, bytes, refusal) == 0) return 0;
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return -1;
}

int show(const char* path) {
    std::vector<FileLevel> levels;
    std::string bytes;
    if (readLevels(path, levels, bytes) != 0) return 1;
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
    std::string bytes;
    if (readLevels(argv[i], levels, bytes) != 0) return 1;
    bool allInTime = true;
    for (const FileLevel& level : levels) {
        const solver::LevelVerdict verdict = solver::judgeLevel(level.record, budget);
        std::printf("%s\n", solver::verdictLine(level.record, level.title, verdict).c_str());
        std::fflush(stdout);
        allInTime = allInTime && verdict.verdict == solver::Verdict::InTime;
    }
    return allInTime ? 0 : 1;
}

int printLink(const char* path, const char* base) {
    std::vector<FileLevel> levels;
    std::string bytes;
    if (readLevels(path, levels, bytes) != 0) return 1;
    std::string address = base;
    const std::size_t fragment = address.find('#');
    if (fragment != std::string::npos) address.resize(fragment);
    std::printf("%s#levels=%s\n", address.c_str(), base64url(bytes).c_str());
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
    if (argc >= 3 && std::strcmp(argv[1], "check") == 0) return check(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "show") == 0) return show(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "link") == 0) return printLink(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "export") == 0) return exportBuiltIn();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
}
