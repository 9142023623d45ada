// One frame of play: the steps of the game interleaved with the drawing, in a fixed
// order. The board is scanned before anything but the background is drawn, a step's
// end lands before the robot is drawn, and the keys are read last.
#include "assets/sounds.h"
#include "play/board_rules.h"
#include "play/level_end.h"
#include "play/play_context.h"
#include "play/play_screen.h"
#include "shell/clock.h"

namespace kulibrix::play_screen {

namespace {

constexpr int FrameComplete = -1;
constexpr int FrameStopped = 0;

SDL_Rect tileRect(int index, int tileSize) {
    const auto size = static_cast<Uint16>(tileSize);
    return {static_cast<Sint16>(index * tileSize), 0, size, size};
}

SDL_Rect cellPosition(int x, int y, int tileSize) {
    return {static_cast<Sint16>(x * tileSize), static_cast<Sint16>(y * tileSize), 0, 0};
}

Cell& robotCell() { return at(play.level.cells, play.level.playerX, play.level.playerY); }

// ---- Grouping: touching balls of one colour are marked, with one ball sound.
void scanForGroups() {
    if (rules::markTouchingBalls(play.level.cells) > 0) {
        play.vanishTick = now();
        playSound(BallSound);
    }
}

// ---- The robot: where it is drawn, landing the step once it is over.
SDL_Rect robotPosition(int tileSize) {
    SDL_Rect position = cellPosition(play.level.playerX, play.level.playerY, tileSize);
    if (play.stepTick == 0) return position;

    const Uint32 elapsed = since(play.stepTick);
    if (elapsed >= StepEnd) {
        play.stepTick = 0;
        rules::completeStep(play.level);
        return position;
    }
    // Still sliding: drawn back toward the cell it came from.
    const int offset = stepOffset(elapsed, tileSize);
    const auto ahead = rules::directionOffset(play.level.facing);
    position.x = static_cast<Sint16>(position.x - ahead.dx * offset);
    position.y = static_cast<Sint16>(position.y - ahead.dy * offset);
    return position;
}

bool drawRobotAndPushedBall(SDL_Surface* screen, int tileSize) {
    const SDL_Rect robotAt = robotPosition(tileSize);
    SDL_Rect frame = tileRect(play.level.facing, tileSize);
    SDL_Rect target = robotAt;
    if (SDL_BlitSurface(play.pictures.playerSheet, &frame, screen, &target) == -1) return false;

    // A ball in the robot's cell is the one being pushed: it slides one tile ahead.
    if (rules::isEmpty(robotCell())) return true;
    const auto ahead = rules::directionOffset(play.level.facing);
    SDL_Rect ball = tileRect(robotCell(), tileSize);
    SDL_Rect ballAt{static_cast<Sint16>(robotAt.x + ahead.dx * tileSize),
                    static_cast<Sint16>(robotAt.y + ahead.dy * tileSize), 0, 0};
    return SDL_BlitSurface(play.pictures.tileSheet, &ball, screen, &ballAt) != -1;
}

// ---- Vanishing: grey for 100 ms, shrunk for 100 ms more, then gone.
void advanceVanishing() {
    const Uint32 elapsed = since(play.vanishTick);
    if (elapsed >= RemoveAfter) {
        rules::clearVanishing(play.level.cells);
        play.vanishTick = 0;
    } else if (elapsed >= ShrinkAfter) {
        rules::shrinkVanishing(play.level.cells);
    }
}

// ---- The board, column by column; the robot's own cell is never drawn from it.
bool drawBoard(SDL_Surface* screen, int tileSize) {
    for (int x = 0; x < BoardColumns; ++x) {
        for (int y = 0; y < BoardRows; ++y) {
            const Cell cell = at(play.level.cells, x, y);
            if (rules::isEmpty(cell) || (x == play.level.playerX && y == play.level.playerY)) continue;
            SDL_Rect tile = tileRect(cell, tileSize);
            SDL_Rect position = cellPosition(x, y, tileSize);
            if (SDL_BlitSurface(play.pictures.tileSheet, &tile, screen, &position) != 0) return false;
        }
    }
    return true;
}

// ---- Keys: the first held arrow in the order UP, LEFT, RIGHT, DOWN moves the robot.
bool robotMayMove() {
    return play.stepTick == 0 && play.vanishTick == 0 && play.timeUpTick == 0 && play.levelDoneTick == 0;
}

void pollKeys() {
    constexpr struct {
        SDLKey key;
        Direction direction;
    } ArrowKeys[] = {{SDLK_UP, Up}, {SDLK_LEFT, Left}, {SDLK_RIGHT, Right}, {SDLK_DOWN, Down}};
    for (const auto& arrow : ArrowKeys) {
        if (!isHeld(arrow.key)) continue;
        if (rules::attemptMove(play.level, arrow.direction)) play.stepTick = now();
        return;
    }
}

}  // namespace

int draw(SDL_Surface* screen) {
    if (!picturesReady()) {
        // Without its pictures the level cannot be shown; ESC and SPACE still work.
        SDL_FillRect(screen, nullptr, 0);
        return FrameStopped;
    }
    const int tileSize = play.pictures.tileSheet->h;

    SDL_BlitSurface(play.pictures.playBackground, nullptr, screen, nullptr);
    scanForGroups();
    const int ballsLeft = rules::countBalls(play.level.cells);
    if (!drawRobotAndPushedBall(screen, tileSize)) return FrameStopped;
    if (play.vanishTick != 0) advanceVanishing();
    const Uint32 elapsedSeconds = level_end::checkTime();
    if (!drawBoard(screen, tileSize)) return FrameStopped;

    if (ballsLeft == 0) {
        if (!level_end::showCompletion(screen)) return FrameStopped;
    } else {
        switch (level_end::showTimeUpOrCountdown(screen, elapsedSeconds)) {
            case level_end::Outcome::Restarted:
                return FrameComplete;
            case level_end::Outcome::BlitFailed:
                return FrameStopped;
            case level_end::Outcome::Drawn:
                break;
        }
    }
    if (robotMayMove()) pollKeys();
    return FrameComplete;
}

}  // namespace kulibrix::play_screen
