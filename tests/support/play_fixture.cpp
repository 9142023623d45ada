#include "play_fixture.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "assets/picture.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "play/board_rules.h"
#include "play/play_context.h"
#include "shell/screen_machine.h"
#include "shell/walk_to_level.h"

namespace kulibrix::testing_support {

SDLKey arrowKeyFor(Direction d) {
    // Indexed by the direction's value, so the order must stay that of the Direction enum.
    constexpr SDLKey Keys[] = {SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN};
    return Keys[d];
}

Direction openDirection(const LevelRecord& level) {
    for (const Direction d : {Up, Left, Right, Down}) {
        const auto o = rules::directionOffset(d);
        const int x = level.playerX + o.dx;
        const int y = level.playerY + o.dy;
        if (!onBoard(x, y)) continue;
        if (at(level.cells, x, y) == EmptyCell) return d;
    }
    throw std::logic_error("the robot is walled in");
}

void PlayTest::SetUp() {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    const SDL_PixelFormat* f = screen->format;
    expected_ =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    ASSERT_NE(expected_, nullptr);
    pictures_ = {makePicture(xpm::PlayBackground),  makePicture(xpm::TileSheet),
                 makePicture(xpm::PlayerSheet),     makePicture(xpm::ClockIcon),
                 makePicture(xpm::DigitSheet),      makePicture(xpm::TimeUpBanner),
                 makePicture(xpm::LevelDoneBanner), makePicture(xpm::GameFinishedBanner)};
    for (SDL_Surface* p : {pictures_.background, pictures_.tiles, pictures_.player, pictures_.clock,
                           pictures_.digits, pictures_.timeUp, pictures_.levelDone, pictures_.gameFinished})
        ASSERT_NE(p, nullptr);
    ASSERT_EQ(pictures_.tiles->h, Tile);
}

void PlayTest::TearDown() {
    for (SDL_Surface** p : {&pictures_.background, &pictures_.tiles, &pictures_.player, &pictures_.clock,
                            &pictures_.digits, &pictures_.timeUp, &pictures_.levelDone, &pictures_.gameFinished})
        freePicture(*p);
    if (expected_ != nullptr) SDL_FreeSurface(expected_);
    GameTest::TearDown();
}

void PlayTest::startLevel(int index) {
    walkToLevel(screen, index);
    ASSERT_EQ(screenState, ScreenState::Play);
    ASSERT_EQ(play.levelIndex, index);
}

void PlayTest::frameAt(Uint32 tick) {
    // The clock is set before drawing, so that the frame sees the new time.
    fakeTicks = tick;
    drawScreen(screen);
}

void PlayTest::frameAfter(Uint32 ms) { frameAt(fakeTicks + ms); }

// Replaces only the cells and the robot's place and facing; the rest of the level record, such as
// its time limit, stays as it was. Cells that the rows leave out become empty.
void PlayTest::setBoard(int robotX, int robotY, Direction facing, const std::vector<BoardRow>& rows) {
    play.level.cells = boardFromRows(rows);
    play.level.playerX = static_cast<std::uint8_t>(robotX);
    play.level.playerY = static_cast<std::uint8_t>(robotY);
    play.level.facing = facing;
}

Cell& PlayTest::cellAt(int x, int y) { return at(play.level.cells, x, y); }

void PlayTest::expectPicture(SDL_Surface* picture, SDL_Rect* source, int x, int y) {
    // SDL writes the clipped area back into the destination rectangle, hence a local one. The zero
    // width and height are ignored, since the size comes from the source.
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    ASSERT_EQ(SDL_BlitSurface(picture, source, expected_, &at), 0);
}

void PlayTest::expectBackground() { expectPicture(pictures_.background, nullptr, 0, 0); }

void PlayTest::expectRobot(Direction facing, int x, int y) {
    // The sheet has one frame per facing, side by side, so the direction's value times Tile is the
    // frame's left edge.
    SDL_Rect frame{static_cast<Sint16>(facing * Tile), 0, Tile, Tile};
    expectPicture(pictures_.player, &frame, x, y);
}

void PlayTest::expectTile(Cell value, int x, int y) {
    SDL_Rect tile{static_cast<Sint16>(value * Tile), 0, Tile, Tile};
    expectPicture(pictures_.tiles, &tile, x, y);
}

void PlayTest::expectBoard(const Board& cells, int robotX, int robotY) {
    for (int y = 0; y < BoardRows; ++y) {
        for (int x = 0; x < BoardColumns; ++x) {
            const Cell c = at(cells, x, y);
            if (c != EmptyCell && !(x == robotX && y == robotY)) expectTile(c, x * Tile, y * Tile);
        }
    }
}

void PlayTest::expectStandingLevel() {
    const LevelRecord& level = play.level;
    expectBackground();
    expectRobot(level.facing, level.playerX * Tile, level.playerY * Tile);
    expectBoard(level.cells, level.playerX, level.playerY);
}

void PlayTest::expectClock() { expectPicture(pictures_.clock, nullptr, 5, 5); }

void PlayTest::expectCountdown(std::string_view threeDigits) {
    expectClock();
    // The sheet holds the ten digits side by side at equal width. For "060" the cells at 0, 6 *
    // width and 0 are painted at x = 37, 37 + width and 37 + 2 * width. The text must have at
    // least three characters, all digits.
    const int width = pictures_.digits->w / 10;
    for (int i = 0; i < 3; ++i) {
        const int digit = threeDigits[static_cast<std::size_t>(i)] - '0';
        SDL_Rect cell{static_cast<Sint16>(digit * width), 0, static_cast<Uint16>(width),
                      static_cast<Uint16>(pictures_.digits->h)};
        expectPicture(pictures_.digits, &cell, 37 + i * width, 7);
    }
}

void PlayTest::expectTimeUpBanner() { expectPicture(pictures_.timeUp, nullptr, 100, 96); }
void PlayTest::expectLevelDoneBanner() { expectPicture(pictures_.levelDone, nullptr, 95, 90); }
void PlayTest::expectGameFinishedBanner() { expectPicture(pictures_.gameFinished, nullptr, 95, 90); }

::testing::AssertionResult PlayTest::screenMatchesExpected(SDL_Rect area) const {
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            if (surfacePixel(screen, x, y) == surfacePixel(expected_, x, y)) continue;
            // The count goes on after the first difference, whose place alone is kept, so a
            // failure shows both how much is wrong and where to look.
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    char detail[160];
    std::snprintf(detail, sizeof detail, "%d pixels differ, the first at (%d, %d): drawn %06X, expected %06X",
                  differing, firstX, firstY, surfacePixel(screen, firstX, firstY),
                  surfacePixel(expected_, firstX, firstY));
    return ::testing::AssertionFailure() << detail;
}

// Gives the lowest channel now playing the chunk, or -1 if none does; a chunk that has finished no
// longer counts.
int PlayTest::channelOf(Mix_Chunk* chunk) {
    for (int channel = 0; channel < MIX_CHANNELS; ++channel) {
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return channel;
    }
    return -1;
}

}  // namespace kulibrix::testing_support
