#include "solutions_file.h"

#include <fstream>
#include <sstream>

namespace kulibrix::solver {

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
        std::istringstream fields(line);
        int index = -1;
        std::string moves;
        if (!(fields >> index >> moves) || moves.find_first_not_of("ULRD") != std::string::npos) {
            error = path + ":" + std::to_string(number) + ": expected \"<index> <moves of U, L, R, D>\"";
            return std::nullopt;
        }
        solutions[index] = moves;
    }
    return solutions;
}

bool writeSolutions(const std::string& path, const Solutions& solutions, const Timing& timing) {
    std::ofstream out(path);
    out << "# Move sequences that clear each built-in level, written by kulibrix_solver\n"
           "# (tools/solver, \"make solve\"). It searched with the game's board rules and\n"
           "# checked every line by replaying it with them.\n"
           "# Timing assumed: " << timing.stepMs() << " ms a step, " << timing.markingMs()
        << " ms more for each marking (frame " << timing.frameMs << " ms).\n"
           "# Format: the 0-based level index, a space, the moves: U up, L left, R right, D down.\n";
    for (const auto& [index, moves] : solutions) out << index << ' ' << moves << '\n';
    return static_cast<bool>(out);
}

}  // namespace kulibrix::solver
