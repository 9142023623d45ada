#pragma once
// The rules of the board, as plain functions over a level record and its board.
// No SDL and no clock: the play screen decides when each rule runs.

#include "play/level_record.h"

namespace kulibrix::rules {

constexpr bool isEmpty(Cell c) { return c == EmptyCell; }
constexpr bool isWall(Cell c) { return c <= 4; }
constexpr bool isBall(Cell c) { return c >= RedBall && c <= PurpleBall; }
constexpr bool isPushable(Cell c) { return c >= RedBall && c != EmptyCell; }
constexpr bool isVanishing(Cell c) { return c >= MarkedBall && c != EmptyCell; }

struct Offset {
    int dx;
    int dy;
};
constexpr Offset directionOffset(Direction d) {
    switch (d) {
        case Up:
            return {0, -1};
        case Left:
            return {-1, 0};
        case Right:
            return {1, 0};
        case Down:
            return {0, 1};
    }
    return {0, 0};
}

// Turns the robot toward d, then moves it one cell if that cell is empty, or if it
// holds something pushable with an empty cell on the board behind it. A pushed ball
// stays in the robot's new cell until completeStep. Returns true when a step begins.
bool attemptMove(LevelRecord& level, Direction d);

// The end of a step: a ball carried in the robot's cell lands one cell further in
// the facing direction, and the robot's cell becomes empty.
void completeStep(LevelRecord& level);

// The two-phase grouping scan: every ball that touches a ball of its own value along
// a side becomes MarkedBall. Returns the number of cells marked (0: nothing changed).
int markTouchingBalls(Board& cells);

// Balls still in play (5 to 8); marked and shrunk cells do not count.
int countBalls(const Board& cells);

// The vanishing animation: every vanishing cell (9 to 254) shrinks, or is cleared.
void shrinkVanishing(Board& cells);
void clearVanishing(Board& cells);

}  // namespace kulibrix::rules
