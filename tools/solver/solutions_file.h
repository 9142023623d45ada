#pragma once
// The solutions file: '#' comment lines, then one line per level, "<index> <moves>".

#include <map>
#include <optional>
#include <string>

#include "timing.h"

namespace kulibrix::solver {

using Solutions = std::map<int, std::string>;  // level index -> U/L/R/D moves

std::optional<Solutions> readSolutions(const std::string& path, std::string& error);
bool writeSolutions(const std::string& path, const Solutions& solutions, const Timing& timing);

}  // namespace kulibrix::solver
