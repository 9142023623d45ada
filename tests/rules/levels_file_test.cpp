// The levels file's reader: what it accepts, the one fault it names for what it
// refuses, the walls it resolves, and the built-in levels written in the format.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "play/level_table.h"
#include "play/levels_file.h"

namespace kulibrix {
namespace {

// Fifteen rows: a walled room with two pairs of balls and the robot.
const std::vector<std::string> RoomRows = {
    "....................", "....................", "....................", "....................",
    "...011111111111112..", "...1.............1..", "...1.BR.....*.RB.1..", "...1.............1..",
    "...411111111111113..", "....................", "....................", "....................",
    "....................", "....................", "....................",
};

std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// A level's text: its header lines, then the room with some of its rows replaced.
std::string levelText(const std::string& headers, std::vector<std::pair<int, std::string>> rowsReplaced = {}) {
    std::vector<std::string> rows = RoomRows;
    for (auto& [row, text] : rowsReplaced) rows[static_cast<std::size_t>(row)] = text;
    return headers + joined(rows);
}

const std::string Room = levelText("Time: 60\n");

TEST(LevelsFileReading, TheDocumentedLevelReadsAsItsMapSays) {
    const auto read =
        readLevelsFile("; two pairs\nTitle: Two by two\nTime: 60\nFacing: Left\n" + joined(RoomRows));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.levels.size(), 1u);
    const LevelRecord& level = read.levels[0].record;
    EXPECT_EQ(read.levels[0].title, "Two by two");
    EXPECT_EQ(level.levelNumber, 1);
    EXPECT_EQ(level.timeLimit, 60);
    EXPECT_EQ(level.facing, Left);
    EXPECT_EQ(level.playerX, 12);
    EXPECT_EQ(level.playerY, 6);
    EXPECT_EQ(at(level.cells, 12, 6), EmptyCell);
    EXPECT_EQ(at(level.cells, 3, 4), 0);
    EXPECT_EQ(at(level.cells, 17, 4), 2);
    EXPECT_EQ(at(level.cells, 17, 8), 3);
    EXPECT_EQ(at(level.cells, 3, 8), 4);
    EXPECT_EQ(at(level.cells, 3, 5), 1);
    EXPECT_EQ(at(level.cells, 5, 6), BlueBall);
    EXPECT_EQ(at(level.cells, 6, 6), RedBall);
    EXPECT_EQ(levelMapText(level), joined(RoomRows));
}

struct GoodCase {
    const char* what;
    std::string text;
    std::size_t levels;
    int time;
    Direction facing;
    std::string title;
};

TEST(LevelsFileReading, AcceptsWhatAnEditorOrAPersonWrites) {
    const std::string lastRow = RoomRows.back();
    const std::vector<GoodCase> cases = {
        {"keys and facings in any case", levelText("tItLe: x\nTIME: 7\nfacing: dOwN\n"), 1, 7, Down, "x"},
        {"no facing means Right", Room, 1, 60, Right, ""},
        {"CRLF line ends", "Time: 60\r\n" + joined(RoomRows, "\r\n"), 1, 60, Right, ""},
        {"trailing spaces and tabs", "Time: 60  \t\n" + joined(RoomRows, "   \n"), 1, 60, Right, ""},
        {"spaces around a value", "Time:   255 \nTitle:  A: b  \n" + joined(RoomRows), 1, 255, Right, "A: b"},
        {"a byte-order mark", "\xEF\xBB\xBF" + Room, 1, 60, Right, ""},
        {"no line end after the last row", Room.substr(0, Room.size() - 1), 1, 60, Right, ""},
        {"comments before, inside and after", "; a\n;b\n" + levelText("Time: 60\n; inside\n") + "; end\n", 1, 60,
         Right, ""},
        {"blank lines around and between levels", "\n\n" + Room + "\n \n\n" + levelText("Time: 9\n") + "\n\n", 2,
         60, Right, ""},
        {"a title of 32 characters, some not ASCII",
         levelText("Title: " + std::string(28, 'a') + "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82\nTime: 1\n"),
         1, 1, Right, std::string(28, 'a') + "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"},
        {"99 levels",
         [] {
             std::string text;
             for (int i = 0; i < MaxLevelsInFile; ++i) text += Room + "\n";
             return text;
         }(),
         99, 60, Right, ""},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readLevelsFile(c.text);
        ASSERT_EQ(read.error, "") << "line " << read.errorLine;
        ASSERT_EQ(read.levels.size(), c.levels);
        EXPECT_EQ(read.levels[0].record.timeLimit, c.time);
        EXPECT_EQ(read.levels[0].record.facing, c.facing);
        EXPECT_EQ(read.levels[0].title, c.title);
        EXPECT_EQ(read.levels[0].record.cells, read.levels.back().record.cells);
        EXPECT_EQ(read.levels.back().record.levelNumber, c.levels);
    }
}

struct BadCase {
    const char* what;
    std::string text;
    int line;
    std::string error;
};

TEST(LevelsFileReading, RefusesAFaultyFileWholeNamingTheLineAndTheFault) {
    const std::string rows = joined(RoomRows);
    const std::vector<BadCase> cases = {
        {"a row of 19 characters", levelText("Time: 60\n", {{3, std::string(19, '.')}}), 5,
         "a map row of 19 characters; a row has 20"},
        {"a row of 21 characters", levelText("Time: 60\n", {{0, std::string(21, '.')}}), 2,
         "a map row of 21 characters; a row has 20"},
        {"an unknown character", levelText("Time: 60\n", {{5, "...1..x..........1.."}}), 7,
         "the character 'x' in column 7 is not in the map's legend"},
        {"a character beyond ASCII", levelText("Time: 60\n", {{5, "...1\xC3\xA9..........1.."}}), 7,
         "the character '\xC3\xA9' in column 5 is not in the map's legend"},
        {"a tab inside a row", levelText("Time: 60\n", {{5, "...1\t............1.."}}), 7,
         "a control character in column 5 is not in the map's legend"},
        {"no robot", levelText("Time: 60\n", {{6, "...1.BR.......RB.1.."}}), 2, "a map without the robot '*'"},
        {"two robots", levelText("Time: 60\n", {{8, "...4111111*1111113.."}}), 10,
         "a second robot '*'; the first is on line 8"},
        {"a time of 0", levelText("Time: 0\n"), 1, "the time 0 is outside 1 to 255 seconds"},
        {"a time of 300", levelText("Time: 300\n"), 1, "the time 300 is outside 1 to 255 seconds"},
        {"a time of many digits", levelText("Time: 99999999999999999999\n"), 1,
         "the time 99999999999999999999 is outside 1 to 255 seconds"},
        {"a time that is no number", levelText("Time: 1m\n"), 1, "the time '1m' is not a number of seconds"},
        {"a time without seconds", levelText("Time:\n"), 1, "a Time: line without the seconds"},
        {"no time", levelText("Title: t\n"), 1, "a level without its Time: line"},
        {"two times", levelText("Time: 5\nTime: 6\n"), 2, "a second Time: line in one level"},
        {"a title of 33 characters", levelText("Title: " + std::string(33, 'a') + "\nTime: 60\n"), 1,
         "a title of 33 characters; at most 32"},
        {"a title with a control character",
         levelText("Title: a\x01"
                   "b\nTime: 60\n"),
         1, "a title with a control character"},
        {"an unknown facing", levelText("Time: 60\nFacing: North\n"), 2,
         "the facing 'North' is not Up, Down, Left or Right"},
        {"an unknown key", levelText("Time: 60\nAuthor: me\n"), 2,
         "the key 'Author' is not Title, Time or Facing"},
        {"a header after the rows", Room + "Time: 6\n", 17, "a header line after the map rows"},
        {"14 rows", "Time: 60\n" + joined(std::vector<std::string>(RoomRows.begin() + 1, RoomRows.end())), 2,
         "a map of 14 rows; a level has 15"},
        {"16 rows", Room + RoomRows[0] + "\n", 17, "a 16th map row; a level has 15"},
        {"a level of headers only", Room + "\nTime: 5\n", 18, "a level without its map rows"},
        {"a 100th level",
         [] {
             std::string text;
             for (int i = 0; i <= MaxLevelsInFile; ++i) text += Room + "\n";
             return text;
         }(),
         99 * 17 + 1, "a 100th level; a file holds at most 99"},
        {"a file of comments only", "; nothing\n\n", 0, "no levels in the file"},
        {"an empty file", "", 0, "no levels in the file"},
        {"a file over 64 KiB", std::string(MaxLevelsFileBytes + 1, ';'), 0,
         "a file larger than 64 KiB (65536 bytes)"},
        {"a NUL byte", Room + "\n" + std::string("Time: 6\0", 8), 18, "a NUL byte: this is not a text file"},
        {"a byte that is not UTF-8", "; \xFF\n" + Room, 1, "a byte that is not UTF-8 text"},
        {"a cut UTF-8 sequence", Room + "; \xE2\x82", 17, "a byte that is not UTF-8 text"},
        {"an overlong UTF-8 form", "; \xC0\xAF\n" + Room, 1, "a byte that is not UTF-8 text"},
        {"a fault in a later level", Room + "\n" + levelText("Time: 60\n", {{14, "...."}}), 33,
         "a map row of 4 characters; a row has 20"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readLevelsFile(c.text);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.errorLine, c.line);
        EXPECT_TRUE(read.levels.empty());
    }
}

struct WallCase {
    std::vector<std::string_view> rows;  // a '#' at (1, 1)
    char piece;
};

TEST(LevelsFileReading, AWallMarkTakesThePieceItsNeighboursCall) {
    const std::vector<WallCase> cases = {
        {{"...", ".##", ".#."}, '0'},  // right and down: the top left corner
        {{"...", "##.", ".#."}, '2'},  // left and down
        {{".#.", "##.", "..."}, '3'},  // left and up
        {{".#.", ".##", "..."}, '4'},  // right and up
        {{"...", "###", "..."}, '1'},  // a straight run
        {{".1.", ".#.", ".2."}, '1'},  // pieces count as walls as marks do
        {{"...", ".#.", "..."}, '1'},  // alone
        {{".#.", "###", "..."}, '1'},  // a junction has no corner piece
        {{"...", ".#B", ".*."}, '1'},  // balls and the robot are no walls
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(std::string(c.rows[0]) + "/" + std::string(c.rows[1]) + "/" + std::string(c.rows[2]));
        EXPECT_EQ(resolvedWallPiece(c.rows, 1, 1), c.piece);
    }
    // At the board's edge the missing neighbours are no walls.
    const std::vector<std::string_view> edge = {"##", "#."};
    EXPECT_EQ(resolvedWallPiece(edge, 0, 0), '0');
}

TEST(LevelsFileReading, TheFirstBuiltInLevelWrittenWithMarksForItsWallsReadsAsTheTable) {
    std::string map = levelMapText(LevelTable[0]);
    for (char& c : map) {
        if (c >= '0' && c <= '4') c = '#';
    }
    const auto read = readLevelsFile("Time: 100\n" + map);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.levels[0].record.cells, LevelTable[0].cells);
}

std::string committedBuiltInLevels() {
    std::ifstream file(KULIBRIX_SOURCE_DIR "/docs/built-in.kulibrix-levels", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(LevelsFileReading, TheCommittedBuiltInLevelsFileIsTheTableCellForCell) {
    const auto read = readLevelsFile(committedBuiltInLevels());
    ASSERT_EQ(read.error, "") << "line " << read.errorLine;
    ASSERT_EQ(read.levels.size(), LevelTable.size());
    for (std::size_t i = 0; i < LevelTable.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "level " << i + 1);
        const LevelRecord& file = read.levels[i].record;
        const LevelRecord& table = LevelTable[i];
        EXPECT_EQ(file.playerX, table.playerX);
        EXPECT_EQ(file.playerY, table.playerY);
        EXPECT_EQ(file.facing, table.facing);
        EXPECT_EQ(file.levelNumber, table.levelNumber);
        EXPECT_EQ(file.timeLimit, table.timeLimit);
        for (int cell = 0; cell < BoardCellCount; ++cell) {
            EXPECT_EQ(file.cells[static_cast<std::size_t>(cell)], table.cells[static_cast<std::size_t>(cell)])
                << "cell " << cell % BoardColumns << ", " << cell / BoardColumns;
        }
    }
}

}  // namespace
}  // namespace kulibrix
