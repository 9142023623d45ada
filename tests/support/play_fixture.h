#pragma once
// The play screen under test: levels entered through the screen machine, frames drawn
// at ticks the test chooses, hand-made boards on the live copy of the level, and an
// expected frame composed from the built-in pictures to compare the screen against.

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <string_view>
#include <vector>

#include "board_text.h"
#include "game_fixture.h"
#include "play/level_record.h"

namespace kulibrix::testing_support {

constexpr const char* ProgressPath = "data/password.ini";

// Screen positions the play screen uses.
constexpr int Tile = 16;
constexpr SDL_Rect WholeScreen{0, 0, 320, 240};
constexpr SDL_Rect CountdownArea{37, 7, 48, 24};
constexpr SDL_Rect TimeUpBannerArea{100, 96, 120, 50};
constexpr SDL_Rect CompletionBannerArea{95, 90, 140, 70};

// Rows from column 0 in the legend of the level maps, plus '#' marked and '~' shrunk.
using BoardRow = testing::TextRow;
using testing::boardFromRows;

SDLKey arrowKeyFor(Direction d);
// A direction in which the robot of this record can step into an empty cell.
Direction openDirection(const LevelRecord& level);

// A replay's frames: about 60 a second, and at most this many waited for one condition
// (far beyond a step plus a vanishing).
constexpr Uint32 FrameLength = 17;
constexpr int MaximumWaitFrames = 200;

class PlayTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Title, Menu, Start Game: level 1 entered the way a player enters it; any other
    // index is then entered from Play, as the play screen itself does.
    void startLevel(int index);

    // One pass of the main loop's drawing, at the given tick.
    void frameAt(Uint32 tick);
    // The next frame, ms after the last tick.
    void frameAfter(Uint32 ms);
    // Frames FrameLength apart until the condition holds, at most MaximumWaitFrames:
    // whether it came to hold.
    template <typename Condition>
    bool framesUntil(Condition condition) {
        for (int i = 0; i < MaximumWaitFrames; ++i) {
            if (condition()) return true;
            frameAfter(FrameLength);
        }
        return condition();
    }

    // Replaces the live board by these rows (everything else empty) and puts the robot.
    static void setBoard(int robotX, int robotY, Direction facing, const std::vector<BoardRow>& rows);
    static Cell& cellAt(int x, int y);

    // ---- The expected frame, drawn from fresh copies of the pictures.
    void expectBackground();
    void expectRobot(Direction facing, int x, int y);
    void expectTile(Cell value, int x, int y);
    // Every non-empty cell but the robot's, as the board step draws them.
    void expectBoard(const Board& cells, int robotX, int robotY);
    // The live level as drawn with the robot standing: background, robot, board.
    void expectStandingLevel();
    void expectClock();
    void expectCountdown(std::string_view threeDigits);  // the clock and three digits
    void expectTimeUpBanner();
    void expectLevelDoneBanner();
    void expectGameFinishedBanner();

    ::testing::AssertionResult screenMatchesExpected(SDL_Rect area = WholeScreen) const;

    // The lowest mixing channel playing chunk, or -1: channels are taken lowest first,
    // so this gives the order of requests.
    static int channelOf(Mix_Chunk* chunk);

private:
    void expectPicture(SDL_Surface* picture, SDL_Rect* source, int x, int y);

    SDL_Surface* expected_ = nullptr;
    struct {
        SDL_Surface* background;
        SDL_Surface* tiles;
        SDL_Surface* player;
        SDL_Surface* clock;
        SDL_Surface* digits;
        SDL_Surface* timeUp;
        SDL_Surface* levelDone;
        SDL_Surface* gameFinished;
    } pictures_{};
};

}  // namespace kulibrix::testing_support
