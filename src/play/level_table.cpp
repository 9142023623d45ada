// The built-in levels. Each board is written as the character map a person
// checks it against, one 20-character string per used row, and turned into cells
// while compiling: a malformed map stops the build.
//
// Legend: '.' empty, '0'-'4' walls, 'R' red, 'B' blue, 'G' green, 'P' purple ball,
// '*' the robot's start cell (an empty cell; exactly one in each map).
// Rows not listed are empty.

#include "play/level_table.h"

#include <initializer_list>
#include <string_view>

namespace kulibrix {
namespace {

// The robot's start cell is the map's '*'.
struct LevelHeader {
    Direction facing;
    int levelNumber;
    int timeLimit;
};

// One listed row of a map: row is the board's y, counted from 0 at the top. The string_view
// carries its length, which lets makeLevel reject a row that is too short or too long. It only
// refers to the literal, and the finished record holds cells, not text.
struct MapRow {
    int row;
    std::string_view text;
};

// Throwing during constant evaluation is a compile error that points at the line.
consteval Cell cellFromMapChar(char c) {
    if (c == '*') return EmptyCell;
    const int cell = cellOfMapChar(c);
    if (cell < 0) throw "level map: unknown character";
    return static_cast<Cell>(cell);
}

consteval LevelRecord makeLevel(LevelHeader header, std::initializer_list<MapRow> rows) {
    if (header.facing > Down) throw "level header: facing is not a direction";
    if (header.levelNumber < 1 || header.levelNumber > LevelCount)
        throw "level header: level number outside 1 to LevelCount";
    if (header.timeLimit < 0 || header.timeLimit > 255) throw "level header: time limit does not fit a byte";

    LevelRecord level{};
    level.facing = header.facing;
    level.levelNumber = static_cast<std::uint8_t>(header.levelNumber);
    level.timeLimit = static_cast<std::uint8_t>(header.timeLimit);
    for (Cell& c : level.cells) c = EmptyCell;

    int previousRow = -1;
    int starCount = 0;
    for (const MapRow& r : rows) {
        if (r.row <= previousRow) throw "level map: rows out of order or repeated";
        if (r.row >= BoardRows) throw "level map: row outside the board";
        if (r.text.size() != BoardColumns) throw "level map: a row is not 20 characters";
        previousRow = r.row;
        for (int x = 0; x < BoardColumns; ++x) {
            const char c = r.text[static_cast<std::size_t>(x)];
            if (c == '*') {
                ++starCount;
                level.playerX = static_cast<std::uint8_t>(x);
                level.playerY = static_cast<std::uint8_t>(r.row);
            }
            at(level.cells, x, r.row) = cellFromMapChar(c);
        }
    }
    if (starCount != 1) throw "level map: needs exactly one '*'";
    return level;
}

}  // namespace

// The maps stay lined up, row under row, as they are checked by eye.
// clang-format off
constexpr std::array<LevelRecord, LevelCount> LevelTable = {
    // Level 1 (index 0)
    makeLevel({.facing = Right, .levelNumber = 1, .timeLimit = 100}, {
        { 4, "...011111111111112.."},
        { 5, "...1.............1.."},
        { 6, "...1.............1.."},
        { 7, "...1.BRPG...GBRP.1.."},
        { 8, "...1......*......1.."},
        { 9, "...1.............1.."},
        {10, "...411111111111113.."},
    }),
    // Level 2 (index 1)
    makeLevel({.facing = Left, .levelNumber = 2, .timeLimit = 60}, {
        { 4, "....012.012..0112..."},
        { 5, "....1R1.1.4113..1..."},
        { 6, "...03.1.1B.....R1..."},
        { 7, "...1.R413G......1..."},
        { 8, "...42G...P..P.B.1..."},
        { 9, "....42....012.R*1..."},
        {10, ".....411111111113..."},
    }),
    // Level 3 (index 2)
    makeLevel({.facing = Right, .levelNumber = 3, .timeLimit = 60}, {
        { 4, "..011111112..0112..."},
        { 5, "..1*P....P1..1R.1..."},
        { 6, "..12....BG1..1.P1..."},
        { 7, "..41..G...1..1.R1..."},
        { 8, "...1B.012B4113P.1..."},
        { 9, "...1.B1.1.......1..."},
        {10, "...4113.411111113..."},
    }),
    // Level 4 (index 3)
    makeLevel({.facing = Right, .levelNumber = 4, .timeLimit = 60}, {
        { 4, "...011112.0111112..."},
        { 5, "...1B...1.1G.43G1..."},
        { 6, "...12...413P..B.1..."},
        { 7, "...13.B..BP...GR1..."},
        { 8, "...1..R...G....03..."},
        { 9, "...1*.02......03...."},
        {10, "...411111111113....."},
    }),
    // Level 5 (index 4)
    makeLevel({.facing = Right, .levelNumber = 5, .timeLimit = 60}, {
        { 4, "..01111112..01112..."},
        { 5, "..1......4113...1..."},
        { 6, "..1..012....*.R.1..."},
        { 7, "..42.1.1BGB.1.P.1..."},
        { 8, "...413.1GRP.....1..."},
        { 9, ".......1BGR.....1..."},
        {10, ".......4111111113..."},
    }),
    // Level 6 (index 5)
    makeLevel({.facing = Up, .levelNumber = 6, .timeLimit = 60}, {
        { 4, "..0111112.0111112..."},
        { 5, "..1.....413.....1..."},
        { 6, "..1.....P.P.....1..."},
        { 7, "..1.BR.01.12.GP.1..."},
        { 8, "..1.GP.1...1.BR.1..."},
        { 9, "..1.RG.1.*.1.RG.1..."},
        {10, "..411111111111113..."},
    }),
    // Level 7 (index 6)
    makeLevel({.facing = Right, .levelNumber = 7, .timeLimit = 60}, {
        { 4, "..01112.....01112..."},
        { 5, "..1...1.....1..41..."},
        { 6, "..1.G.4111113.B.1..."},
        { 7, "..1.B....*....G.1..."},
        { 8, "..1.G.0111112.B.1..."},
        { 9, "..1...1.....1..01..."},
        {10, "..41113.....41113..."},
    }),
    // Level 8 (index 7)
    makeLevel({.facing = Right, .levelNumber = 8, .timeLimit = 60}, {
        { 4, "......0111112......."},
        { 5, ".....03.R...42......"},
        { 6, "....03...GBR.42....."},
        { 7, "....1*.BG.RG..1....."},
        { 8, "....42..PRB..03....."},
        { 9, ".....42..P..03......"},
        {10, "......4111113......."},
    }),
    // Level 9 (index 8)
    makeLevel({.facing = Down, .levelNumber = 9, .timeLimit = 60}, {
        { 4, "..012......011112..."},
        { 5, "..1*42....03..B.1..."},
        { 6, "..1..42..03..B.B1..."},
        { 7, "..1BG.4113..R0113..."},
        { 8, "..1.BG.43..R.13....."},
        { 9, "..1.GR....R.03......"},
        {10, "..41111111113......."},
    }),
    // Level 10 (index 9)
    makeLevel({.facing = Up, .levelNumber = 10, .timeLimit = 60}, {
        { 4, "..011111111111112..."},
        { 5, "..1.........G.P.1..."},
        { 6, "..1.P.012....R..1..."},
        { 7, "..1.R.1.1...G.P.1..."},
        { 8, "..1.G.1.1....R..1..."},
        { 9, "..1...1.42.*....1..."},
        {10, "..41113..41111113..."},
    }),
    // Level 11 (index 10)
    makeLevel({.facing = Right, .levelNumber = 11, .timeLimit = 100}, {
        { 2, ".....011111112......"},
        { 3, ".....1B.RPR..42....."},
        { 4, ".....1...B..B.1....."},
        { 5, ".....1...R....1....."},
        { 6, ".....111..G..03....."},
        { 7, ".....1*.B...03......"},
        { 8, ".....1..P..11......."},
        { 9, ".....11.R..B1......."},
        {10, ".....1..G..13......."},
        {11, ".....1R.P.11........"},
        {12, ".....42...G1........"},
        {13, "......411113........"},
    }),
    // Level 12 (index 11)
    makeLevel({.facing = Right, .levelNumber = 12, .timeLimit = 60}, {
        { 4, "...011111111111112.."},
        { 5, "...1*........1...1.."},
        { 6, "...1.1..G.1.R1P.P1.."},
        { 7, "...1.1B.R.1..1...1.."},
        { 8, "...1.B.BG.1R.....1.."},
        { 9, "...1.1G......P...1.."},
        {10, "...411111111111113.."},
    }),
    // Level 13 (index 12)
    makeLevel({.facing = Right, .levelNumber = 13, .timeLimit = 50}, {
        { 4, "..011112.01111112..."},
        { 5, "..1....1.1......1..."},
        { 6, "..1*1..413.G.R..1..."},
        { 7, "..4112...B...GR.1..."},
        { 8, ".....42....GBR.03..."},
        { 9, "......42.B....03...."},
        {10, ".......41111113....."},
    }),
    // Level 14 (index 13)
    makeLevel({.facing = Right, .levelNumber = 14, .timeLimit = 50}, {
        { 5, "...011111112..0112.."},
        { 6, "...1.1.1.1.42013.1.."},
        { 7, "...1..B.B.B.413..1.."},
        { 8, "...1...B.B*B.B...1.."},
        { 9, "...1..B.B.B.B.B..1.."},
        {10, "...1...B.B.B.B.B.1.."},
        {11, "...411111111111113.."},
    }),
    // Level 15 (index 14)
    makeLevel({.facing = Right, .levelNumber = 15, .timeLimit = 50}, {
        { 4, ".......012.........."},
        { 5, "......03G411112....."},
        { 6, ".....03..P...P1....."},
        { 7, ".....1.G*G.G..1....."},
        { 8, ".....42..P...P1....."},
        { 9, "......42G011113....."},
        {10, ".......413.........."},
    }),
    // Level 16 (index 15)
    makeLevel({.facing = Right, .levelNumber = 16, .timeLimit = 50}, {
        { 4, "...011112..011112..."},
        { 5, "...1....1.03....42.."},
        { 6, "...1.B..413...G..1.."},
        { 7, "...1.GR..*.....B.1.."},
        { 8, "...1.B..012...R..1.."},
        { 9, "...1...03.42....03.."},
        {10, "...41113...411113..."},
    }),
    // Level 17 (index 16)
    makeLevel({.facing = Right, .levelNumber = 17, .timeLimit = 60}, {
        { 4, "....01111111112....."},
        { 5, "...03...PRGB..1....."},
        { 6, "...1..P.RGB...1....."},
        { 7, "...1..R..012.B1....."},
        { 8, "...1..GP03.4113....."},
        { 9, "...1*...1..........."},
        {10, "...411113..........."},
    }),
    // Level 18 (index 17)
    makeLevel({.facing = Right, .levelNumber = 18, .timeLimit = 60}, {
        { 4, "......01111112......"},
        { 5, "......1......1......"},
        { 6, "......1.GRBR.1......"},
        { 7, "......1.P.*P.1......"},
        { 8, "......1.BGRG.1......"},
        { 9, "......1......1......"},
        {10, "......41111113......"},
    }),
    // Level 19 (index 18)
    makeLevel({.facing = Right, .levelNumber = 19, .timeLimit = 100}, {
        { 5, ".......0111112......"},
        { 6, "......03G.*.R42....."},
        { 7, ".....03G..R..R42...."},
        { 8, "....03R...GR..G42..."},
        { 9, "...03R...GR....G42.."},
        {10, "...1.G....G....R.1.."},
        {11, "...411111111111113.."},
    }),
    // Level 20 (index 19)
    makeLevel({.facing = Right, .levelNumber = 20, .timeLimit = 100}, {
        { 4, ".....01111112......."},
        { 5, "....03......4112...."},
        { 6, "....1....1.....4112."},
        { 7, "....1.GB.1...GB...1."},
        { 8, "....1....1....GB..1."},
        { 9, "....1.0111*.......1."},
        {10, "....413..4111111113."},
    }),
    // Level 21 (index 20)
    makeLevel({.facing = Right, .levelNumber = 21, .timeLimit = 100}, {
        { 4, "....0111111111112..."},
        { 5, "...03...........42.."},
        { 6, "...1..BR.111.RG..1.."},
        { 7, "...1.BGP..*..GPG.1.."},
        { 8, "...1..BG.111..G..1.."},
        { 9, "...42...........03.."},
        {10, "....4111111111113..."},
    }),
    // Level 22 (index 21)
    makeLevel({.facing = Right, .levelNumber = 22, .timeLimit = 100}, {
        { 5, ".....01111111112...."},
        { 6, ".....1R..B.....42..."},
        { 7, ".....1G..1...GB.42.."},
        { 8, ".....11.B1B*.R...1.."},
        { 9, ".....1G..1...GR.03.."},
        {10, ".....1R..B.....03..."},
        {11, ".....41111111113...."},
    }),
    // Level 23 (index 22)
    makeLevel({.facing = Right, .levelNumber = 23, .timeLimit = 100}, {
        { 4, "......0111112......."},
        { 5, ".....03.....42......"},
        { 6, "....03..B.R..42....."},
        { 7, "....1..PG*GP..1....."},
        { 8, "....42..RPB..03....."},
        { 9, ".....42.....03......"},
        {10, "......4111113......."},
    }),
    // Level 24 (index 23)
    makeLevel({.facing = Right, .levelNumber = 24, .timeLimit = 100}, {
        { 4, "....011111111112...."},
        { 5, "....1..B.G.R...1...."},
        { 6, "....42*.B.R.P..1...."},
        { 7, ".....42B.G.P..03...."},
        { 8, "......1.G.R..03....."},
        { 9, "......1.....03......"},
        {10, "......4111113......."},
    }),
    // Level 25 (index 24)
    makeLevel({.facing = Right, .levelNumber = 25, .timeLimit = 100}, {
        { 4, "...0111.01112......."},
        { 5, "...1.P1.1...42......"},
        { 6, "...1R..1..B..42....."},
        { 7, "...1G....RPG.*11...."},
        { 8, "...1R..1..B..03....."},
        { 9, "...1.B1.1...03......"},
        {10, "...4111.41113......."},
    }),
    // Level 26 (index 25)
    makeLevel({.facing = Right, .levelNumber = 26, .timeLimit = 100}, {
        { 4, "...01112..0111112..."},
        { 5, "...1G*G1.03.P.B.1..."},
        { 6, "...1.G.113......1..."},
        { 7, "...1...43.R.P.013..."},
        { 8, "...1....B..B..1....."},
        { 9, "...1G.G...R.013....."},
        {10, "...4111111113......."},
    }),
    // Level 27 (index 26)
    makeLevel({.facing = Right, .levelNumber = 27, .timeLimit = 100}, {
        { 4, ".....0111111111112.."},
        { 5, "....03..B.....PRG1.."},
        { 6, "...03..BGB....0113.."},
        { 7, "...1..P.R.P...1....."},
        { 8, "...1....P.....1....."},
        { 9, "...1.......*.03....."},
        {10, "...41111111113......"},
    }),
    // Level 28 (index 27)
    makeLevel({.facing = Right, .levelNumber = 28, .timeLimit = 100}, {
        { 4, "....01111111111112.."},
        { 5, "...03P....R...P.*1.."},
        { 6, "...1......BP....11.."},
        { 7, "...1.........111G1.."},
        { 8, "...42.......RG..B1.."},
        { 9, "....42....1..B..03.."},
        {10, ".....411111111113..."},
    }),
    // Level 29 (index 28)
    makeLevel({.facing = Right, .levelNumber = 29, .timeLimit = 100}, {
        { 4, "...011111111111112.."},
        { 5, "...1.B.B.B.B.BGB.1.."},
        { 6, "...1*.BGB.B.B.B.B1.."},
        { 7, "...1.B.B.B.B.BGB.1.."},
        { 8, "...411111111111113.."},
    }),
    // Level 30 (index 29)
    makeLevel({.facing = Right, .levelNumber = 30, .timeLimit = 100}, {
        { 4, "..01111111111111112."},
        { 5, "..1...............1."},
        { 6, "..1..B.R.P........1."},
        { 7, "..1..G.G.R.....*..1."},
        { 8, "..1..R.P.G........1."},
        { 9, "..1..P.B.B........1."},
        {10, "..41111111111111113."},
    }),
};
// clang-format on

// The table is addressed by index; the level number decides what follows a level.
static_assert([] {
    // Index 6 must hold level number 7, and so on, which rules out gaps, duplicates and swapped
    // entries. The level end depends on it: it passes the number as the index of the next level
    // and number minus 1 to restart the same one. A mismatch would make a restart load a different
    // level.
    for (int i = 0; i < LevelCount; ++i)
        if (LevelTable[static_cast<std::size_t>(i)].levelNumber != i + 1) return false;
    // Getting here also proves that the last entry, index 29, carries number 30. That equals
    // FinalLevelNumber, so finishing the last entry shows the game-finished banner and goes to
    // index 0 rather than to index 30, past the end of the table.
    return true;
}());

}  // namespace kulibrix
