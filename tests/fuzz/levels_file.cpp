// The levels file's reader, on any bytes: it reads a file or refuses it with a line and
// a reason, never both; what it reads has 1 to 99 levels, each numbered by its place,
// with a time in range and the robot on an empty cell; and writing what it read and
// reading that again gives the same levels.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_support.h"
#include "play/levels_file.h"

namespace {

bool sameLevels(const kulibrix::LevelsFileReading& a, const kulibrix::LevelsFileReading& b) {
    if (a.levels.size() != b.levels.size()) return false;
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        if (std::memcmp(&a.levels[i].record, &b.levels[i].record, sizeof(kulibrix::LevelRecord)) != 0 ||
            a.levels[i].title != b.levels[i].title)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kulibrix::fuzzing::require;
    const auto reading = kulibrix::readLevelsFile({reinterpret_cast<const char*>(data), size});
    require(reading.levels.empty() != reading.error.empty(), "a file is read or refused, never both");
    if (reading.levels.empty()) return 0;
    require(reading.levels.size() <= kulibrix::MaxLevelsInFile, "at most 99 levels");
    for (std::size_t i = 0; i < reading.levels.size(); ++i) {
        const kulibrix::LevelRecord& level = reading.levels[i].record;
        require(level.levelNumber == i + 1, "each level is numbered by its place");
        require(level.timeLimit >= kulibrix::MinLevelTime && level.timeLimit <= kulibrix::MaxLevelTime,
                "the time is in range");
        require(level.playerX < kulibrix::BoardColumns && level.playerY < kulibrix::BoardRows,
                "the robot is on the board");
        require(level.cells[kulibrix::cellIndex(level.playerX, level.playerY)] == kulibrix::EmptyCell,
                "the robot starts on an empty cell");
    }
    const std::string written = kulibrix::writeLevelsFile(reading.levels, "");
    require(sameLevels(reading, kulibrix::readLevelsFile(written)), "what is written reads back the same");
    return 0;
}
