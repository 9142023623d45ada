#pragma once
// A levels file: levels of a player's own, as text a person writes in an editor. The
// reader works on the file's bytes alone, so the game, the levels tool and a fuzzer
// share it; opening the file is the caller's (src/persist/levels_file_load.h).
//
// Per level, in a block of lines that blank lines separate: optional "Title:" (at most
// 32 printable characters), "Time:" (seconds, 1 to 255), optional "Facing:" (Up, Down,
// Left or Right; Right unless given), then 15 map rows of 20 characters in the level
// table's legend, '*' the robot's start and '#' a wall whose piece the reader picks
// from its neighbours. A line starting with ';' is a comment. Keys and facings are
// read in any case; trailing spaces and CRLF line ends are accepted.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "play/level_record.h"

namespace kulibrix {

constexpr std::size_t MaxLevelsFileBytes = 65536;  // 64 KiB
constexpr int MaxLevelsInFile = 99;
constexpr int MaxLevelTitleLength = 32;
constexpr int MinLevelTime = 1;
constexpr int MaxLevelTime = 255;

// The extension that marks a levels file.
constexpr const char* LevelsFileExtension = ".kulibrix-levels";

struct FileLevel {
    LevelRecord record;  // levelNumber is the level's place in the file, from 1
    std::string title;   // empty when the file gives none
};

struct LevelsFileReading {
    std::vector<FileLevel> levels;  // empty when the file is refused
    int errorLine = 0;              // the line at fault, from 1; 0 when no line is (size, no levels)
    std::string error;              // empty when the file was read
};

// Reads a whole levels file, or refuses it whole at its first fault.
LevelsFileReading readLevelsFile(std::string_view bytes);

// The wall piece ('0' to '4') a '#' at (x, y) of the map stands for, from which of its
// four neighbours are walls ('0' to '4' or '#'): a corner where exactly two neighbours
// at a right angle are walls, otherwise the straight piece '1'. Beyond the rows' ends
// there is no wall.
char resolvedWallPiece(std::span<const std::string_view> rows, int x, int y);

// The levels written in the format, with digits for every wall, so that reading the
// text gives the same records. The comment heads the file, each of its lines after ';'.
std::string writeLevelsFile(std::span<const FileLevel> levels, std::string_view comment);

// A level's line of text for a person: its map with '*' at the robot's start.
std::string levelMapText(const LevelRecord& level);

}  // namespace kulibrix
