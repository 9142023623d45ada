#include "play/levels_file.h"

#include <array>
#include <cstdint>
#include <optional>

#include "play/level_table.h"

namespace kulibrix {

namespace {

struct Fault {
    int line;
    std::string message;
};

// The length of the UTF-8 sequence that starts at bytes[i], or 0 when none valid does.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i + k) & 0x3F);
    }
    // Overlong forms, the surrogates and points past Unicode's end are not UTF-8.
    if (point < least || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
    return length;
}

// Text, or the line of the first byte that makes it something else.
std::optional<Fault> textFault(std::string_view bytes) {
    int line = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\0') return Fault{line, "a NUL byte: this is not a text file"};
        const std::size_t length = utf8SequenceLength(bytes, i);
        if (length == 0) return Fault{line, "a byte that is not UTF-8 text"};
        if (bytes[i] == '\n') ++line;
        i += length;
    }
    return std::nullopt;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool sameWord(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerWord[i]) return false;
    }
    return true;
}

struct FacingName {
    std::string_view lower;
    std::string_view written;
    Direction facing;
};
constexpr FacingName FacingNames[] = {
    {"up", "Up", Up}, {"down", "Down", Down}, {"left", "Left", Left}, {"right", "Right", Right}};

// One level's lines, gathered until the blank line or the end that closes it.
struct Block {
    int firstLine = 0;
    std::optional<std::string> title;
    int time = 0;  // 0 until its line is read
    std::optional<Direction> facing;
    std::vector<std::string_view> rows;
    std::vector<int> rowLines;

    bool started() const { return firstLine != 0; }
};

bool isWallChar(char c) { return c == '#' || (c >= '0' && c <= '4'); }

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::optional<Fault> readHeader(Block& block, int line, std::string_view text) {
    if (!block.rows.empty()) return Fault{line, "a header line after the map rows"};
    const std::size_t colon = text.find(':');
    const std::string_view key = trimmed(text.substr(0, colon));
    const std::string_view value = trimmed(text.substr(colon + 1));
    if (sameWord(key, "title")) {
        if (block.title) return Fault{line, "a second Title: line in one level"};
        for (const char c : value) {
            if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F)
                return Fault{line, "a title with a control character"};
        }
        const std::size_t length = codePointCount(value);
        if (length > MaxLevelTitleLength) {
            return Fault{line, "a title of " + std::to_string(length) + " characters; at most 32"};
        }
        block.title = std::string(value);
        return std::nullopt;
    }
    if (sameWord(key, "time")) {
        if (block.time != 0) return Fault{line, "a second Time: line in one level"};
        int seconds = 0;
        for (const char c : value) {
            if (c < '0' || c > '9')
                return Fault{line, "the time " + quoted(value) + " is not a number of seconds"};
            seconds = seconds > MaxLevelTime ? seconds : seconds * 10 + (c - '0');
        }
        if (value.empty()) return Fault{line, "a Time: line without the seconds"};
        if (seconds < MinLevelTime || seconds > MaxLevelTime) {
            return Fault{line, "the time " + std::string(value) + " is outside 1 to 255 seconds"};
        }
        block.time = seconds;
        return std::nullopt;
    }
    if (sameWord(key, "facing")) {
        if (block.facing) return Fault{line, "a second Facing: line in one level"};
        for (const FacingName& name : FacingNames) {
            if (sameWord(value, name.lower)) {
                block.facing = name.facing;
                return std::nullopt;
            }
        }
        return Fault{line, "the facing " + quoted(value) + " is not Up, Down, Left or Right"};
    }
    return Fault{line, "the key " + quoted(key) + " is not Title, Time or Facing"};
}

std::optional<Fault> readRow(Block& block, int line, std::string_view text) {
    if (block.rows.size() == BoardRows) return Fault{line, "a 16th map row; a level has 15"};
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '*' && c != '#' && cellOfMapChar(c) < 0) {
            const std::size_t length = utf8SequenceLength(text, i);
            const std::string shown = static_cast<std::uint8_t>(c) < 0x20
                                          ? "a control character"
                                          : "the character " + quoted(text.substr(i, length));
            return Fault{line, shown + " in column " + std::to_string(codePointCount(text.substr(0, i)) + 1) +
                                   " is not in the map's legend"};
        }
        ++i;
    }
    if (text.size() != BoardColumns) {
        return Fault{line, "a map row of " + std::to_string(text.size()) + " characters; a row has 20"};
    }
    block.rows.push_back(text);
    block.rowLines.push_back(line);
    return std::nullopt;
}

// The level a complete block describes, or why it is none.
std::optional<Fault> finishBlock(const Block& block, int levelNumber, std::vector<FileLevel>& levels) {
    if (levelNumber > MaxLevelsInFile) {
        return Fault{block.firstLine, "a 100th level; a file holds at most 99"};
    }
    if (block.rows.empty()) return Fault{block.firstLine, "a level without its map rows"};
    if (block.rows.size() != BoardRows) {
        return Fault{block.rowLines.front(),
                     "a map of " + std::to_string(block.rows.size()) + " rows; a level has 15"};
    }
    if (block.time == 0) return Fault{block.firstLine, "a level without its Time: line"};

    FileLevel level{};
    level.record.cells.fill(EmptyCell);
    int robotLine = 0;
    for (int y = 0; y < BoardRows; ++y) {
        const std::string_view row = block.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < BoardColumns; ++x) {
            char c = row[static_cast<std::size_t>(x)];
            if (c == '*') {
                if (robotLine != 0) {
                    return Fault{block.rowLines[static_cast<std::size_t>(y)],
                                 "a second robot '*'; the first is on line " + std::to_string(robotLine)};
                }
                robotLine = block.rowLines[static_cast<std::size_t>(y)];
                level.record.playerX = static_cast<std::uint8_t>(x);
                level.record.playerY = static_cast<std::uint8_t>(y);
                continue;
            }
            if (c == '#') c = resolvedWallPiece(block.rows, x, y);
            at(level.record.cells, x, y) = static_cast<Cell>(cellOfMapChar(c));
        }
    }
    if (robotLine == 0) return Fault{block.rowLines.front(), "a map without the robot '*'"};
    level.record.facing = block.facing.value_or(Right);
    level.record.levelNumber = static_cast<std::uint8_t>(levelNumber);
    level.record.timeLimit = static_cast<std::uint8_t>(block.time);
    level.title = block.title.value_or("");
    levels.push_back(std::move(level));
    return std::nullopt;
}

std::optional<Fault> readLines(std::string_view bytes, std::vector<FileLevel>& levels) {
    if (bytes.size() > MaxLevelsFileBytes) {
        return Fault{0, "a file larger than 64 KiB (65536 bytes)"};
    }
    if (auto fault = textFault(bytes)) return fault;
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) bytes.remove_prefix(ByteOrderMark.size());

    Block block;
    int line = 0;
    while (!bytes.empty()) {
        ++line;
        const std::size_t end = bytes.find('\n');
        std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        if (text.empty()) {
            if (block.started()) {
                if (auto fault = finishBlock(block, static_cast<int>(levels.size()) + 1, levels)) return fault;
            }
            block = Block{};
            continue;
        }
        if (text.front() == ';') continue;
        if (!block.started()) block.firstLine = line;
        auto fault =
            text.find(':') != std::string_view::npos ? readHeader(block, line, text) : readRow(block, line, text);
        if (fault) return fault;
    }
    if (block.started()) {
        if (auto fault = finishBlock(block, static_cast<int>(levels.size()) + 1, levels)) return fault;
    }
    if (levels.empty()) return Fault{0, "no levels in the file"};
    return std::nullopt;
}

char mapCharOf(Cell cell) {
    switch (cell) {
        case EmptyCell:
            return '.';
        case RedBall:
            return 'R';
        case BlueBall:
            return 'B';
        case GreenBall:
            return 'G';
        case PurpleBall:
            return 'P';
        default:
            return cell <= 4 ? static_cast<char>('0' + cell) : '?';
    }
}

}  // namespace

LevelsFileReading readLevelsFile(std::string_view bytes) {
    LevelsFileReading reading;
    if (auto fault = readLines(bytes, reading.levels)) {
        reading.levels.clear();
        reading.errorLine = fault->line;
        reading.error = std::move(fault->message);
    }
    return reading;
}

char resolvedWallPiece(std::span<const std::string_view> rows, int x, int y) {
    const auto wall = [&](int nx, int ny) {
        if (ny < 0 || nx < 0 || static_cast<std::size_t>(ny) >= rows.size()) return false;
        const std::string_view row = rows[static_cast<std::size_t>(ny)];
        return static_cast<std::size_t>(nx) < row.size() && isWallChar(row[static_cast<std::size_t>(nx)]);
    };
    const bool up = wall(x, y - 1);
    const bool down = wall(x, y + 1);
    const bool left = wall(x - 1, y);
    const bool right = wall(x + 1, y);
    if (up == down || left == right) return '1';
    // Exactly one vertical and one horizontal neighbour: the corner that joins them.
    if (down) return right ? '0' : '2';
    return right ? '4' : '3';
}

std::string levelMapText(const LevelRecord& level) {
    std::string text;
    for (int y = 0; y < BoardRows; ++y) {
        for (int x = 0; x < BoardColumns; ++x) {
            text += x == level.playerX && y == level.playerY ? '*' : mapCharOf(at(level.cells, x, y));
        }
        text += '\n';
    }
    return text;
}

std::string writeLevelsFile(std::span<const FileLevel> levels, std::string_view comment) {
    std::string text;
    while (!comment.empty()) {
        const std::size_t end = comment.find('\n');
        const std::string_view line = comment.substr(0, end);
        text += line.empty() ? ";\n" : "; " + std::string(line) + "\n";
        comment.remove_prefix(end == std::string_view::npos ? comment.size() : end + 1);
    }
    for (const FileLevel& level : levels) {
        text += '\n';
        if (!level.title.empty()) text += "Title: " + level.title + "\n";
        text += "Time: " + std::to_string(level.record.timeLimit) + "\n";
        for (const FacingName& name : FacingNames) {
            if (name.facing == level.record.facing) text += "Facing: " + std::string(name.written) + "\n";
        }
        text += levelMapText(level.record);
    }
    return text;
}

}  // namespace kulibrix
