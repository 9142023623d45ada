#include "solutions_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kulibrix::solver {
namespace {

// On false, index and s may be partly filled; readSolutions drops them.
bool parseLine(const std::string& line, int& index, SolutionLine& s) {
    std::istringstream fields(line);
    if (!(fields >> index >> s.moves) || index < 0 || s.moves.find_first_not_of("ULRD") != std::string::npos)
        return false;
    std::string word;
    if (!(fields >> word)) return true;  // the two fields of a plain solution
    // The number must use up its own stream, so "12000known 9000" is refused instead of being
    // split into a time and a verdict.
    std::istringstream time(word);
    std::string verdict;
    if (!(time >> s.timeMs) || !time.eof() || !(fields >> verdict >> s.lowerBoundMs)) return false;
    if (verdict != "proven" && verdict != "known") return false;
    s.proven = verdict == "proven";
    // A further field is an error. The bound may not exceed the time and must equal it when
    // proven: 12000 with a bound of 9000 can be known but not proven.
    return !(fields >> word) && s.timeMs >= 0 && s.lowerBoundMs >= 0 && s.lowerBoundMs <= s.timeMs &&
           (!s.proven || s.lowerBoundMs == s.timeMs);
}

void writeTiming(std::ofstream& out, const Timing& timing) {
    out << "# Timing assumed: " << timing.stepMs() << " ms a step, walking or pushing, " << timing.markingMs()
        << " ms more for each marking (frame " << timing.frameMs << " ms).\n";
}

}  // namespace

std::optional<Solutions> readSolutions(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    Solutions solutions;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        int index = -1;
        SolutionLine s;
        if (!parseLine(line, index, s)) {
            error = path + ":" + std::to_string(number) +
                    ": expected \"<index> <moves of U, L, R, D>\", optionally followed by"
                    " \"<time ms> <proven|known> <lower bound ms>\"";
            return std::nullopt;
        }
        // A second line for the same level replaces the first.
        solutions[index] = s;
    }
    return solutions;
}

bool writeSolutions(const std::string& path, const Solutions& solutions, const Timing& timing) {
    std::ofstream out(path);
    out << "# Move sequences that clear each built-in level, written by kulibrix_solver\n"
           "# (tools/solver, \"make solve\"). It searched with the game's board rules and\n"
           "# checked every line by replaying it with them.\n";
    writeTiming(out, timing);
    out << "# Format: the 0-based level index, a space, the moves: U up, L left, R right, D down.\n";
    for (const auto& [index, s] : solutions) out << index << ' ' << s.moves << '\n';
    return static_cast<bool>(out);
}

bool writeFastest(const std::string& path, const Solutions& fastest, const Timing& timing,
                  const std::string& budget) {
    // Through a file beside it, so that a run stopped while writing leaves the old one.
    const std::string temporary = path + ".new";
    std::ofstream out(temporary);
    out << "# The fastest move sequences found for each built-in level, written by\n"
           "# kulibrix_solver --fastest (tools/solver, \"make fastest\"). It searched with the\n"
           "# game's board rules and checked every line by replaying it with them.\n";
    writeTiming(out, timing);
    out << budget;
    out << "# Format: the 0-based level index, the moves (U up, L left, R right, D down), their\n"
           "# time in ms, \"proven\" when the search ran to its end and no sequence is faster or\n"
           "# \"known\" when it stopped at its budget, and the least time in ms any sequence takes.\n";
    for (const auto& [index, s] : fastest)
        out << index << ' ' << s.moves << ' ' << s.timeMs << ' ' << (s.proven ? "proven" : "known") << ' '
            << s.lowerBoundMs << '\n';
    // Closing flushes what is buffered, so a write that fails late, as on a full disk, is noticed
    // before the old file is replaced.
    out.close();
    if (!out) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace kulibrix::solver
