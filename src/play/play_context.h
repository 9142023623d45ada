#pragma once
// Everything the play screen keeps between frames.

#include <SDL/SDL.h>

#include "play/level_record.h"
#include "play/play_timings.h"

namespace kulibrix {

struct PlayPictures {
    SDL_Surface* playBackground;
    SDL_Surface* playerSheet;
    SDL_Surface* tileSheet;
    SDL_Surface* clockIcon;
    SDL_Surface* digitSheet;
    SDL_Surface* timeUpBanner;
    SDL_Surface* gameFinishedBanner;
    SDL_Surface* levelDoneBanner;
};

// Stamps hold the SDL_GetTicks value at which an activity began; 0 means none.
// The robot may start a step only on a frame that ends with all four at 0.
struct PlayContext {
    LevelRecord level;  // the live copy: robot, facing and board change as it is played
    int levelIndex;     // which record was copied; used when the level is completed
    Uint32 levelStartTick;
    Uint32 stepTick;
    Uint32 vanishTick;
    Uint32 timeUpTick;
    Uint32 levelDoneTick;
    PlayPictures pictures;
};

extern PlayContext play;

// ---- Positions on the screen
constexpr SDL_Rect ClockPosition{5, 5, 0, 0};
constexpr int CountdownX = 37;
constexpr int CountdownY = 7;
constexpr SDL_Rect TimeUpBannerPosition{100, 96, 0, 0};
constexpr SDL_Rect CompletionBannerPosition{95, 90, 0, 0};

// How far the robot is drawn back toward the cell it came from, elapsed ms into a
// step, with tiles of tileSize pixels: tileSize at 0 ms, 0 from 282 ms on (16 px).
constexpr int stepOffset(Uint32 elapsed, int tileSize) {
    return static_cast<int>((StepLength - elapsed) * static_cast<Uint32>(tileSize) / StepLength);
}

}  // namespace kulibrix
