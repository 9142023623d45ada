#include "play/level_end.h"

#include "assets/sounds.h"
#include "persist/progress_file.h"
#include "play/level_set.h"
#include "play/play_context.h"
#include "shell/clock.h"
#include "shell/screen_machine.h"

namespace kulibrix::level_end {

namespace {

// A blit whose result is examined fails with -1.
bool blitAt(SDL_Surface* picture, SDL_Rect* source, SDL_Surface* screen, SDL_Rect position) {
    return SDL_BlitSurface(picture, source, screen, &position) != -1;
}

bool drawCountdown(SDL_Surface* screen, Uint32 elapsedSeconds) {
    SDL_Surface* digits = play.pictures.digitSheet;
    const int width = digits->w / 10;
    const int height = digits->h;
    // Unsigned, so elapsedSeconds must stay below the limit; checkTime stamps the time-up on
    // reaching it, and the caller then draws the banner instead.
    const Uint32 remaining = play.level.timeLimit - elapsedSeconds;
    // Units first, then tens, then hundreds; leading zeros are drawn.
    const Uint32 place[] = {1, 10, 100};
    for (int i = 0; i < 3; ++i) {
        // With 47 seconds left the passes give 7, 4 and 0, placed from right to left, so the
        // screen reads 047.
        const int digit = static_cast<int>(remaining / place[i] % 10);
        SDL_Rect source{static_cast<Sint16>(digit * width), 0, static_cast<Uint16>(width),
                        static_cast<Uint16>(height)};
        const SDL_Rect position{static_cast<Sint16>(CountdownX + (2 - i) * width), CountdownY, 0, 0};
        if (!blitAt(digits, &source, screen, position)) return false;
    }
    return true;
}

}  // namespace

Uint32 checkTime() {
    const Uint32 tick = now();
    const Uint32 elapsedSeconds = (tick - play.levelStartTick) / MillisecondsPerSecond;
    // Reached or passed: a pause of over a second between frames must not skip it.
    if (elapsedSeconds >= play.level.timeLimit && play.timeUpTick == 0) {
        play.timeUpTick = tick;
        playSound(TimesUpSound);
    }
    return elapsedSeconds;
}

bool showCompletion(SDL_Surface* screen) {
    const bool finalLevel = play.level.levelNumber == playedLevelCount();
    SDL_Surface* banner = finalLevel ? play.pictures.gameFinishedBanner : play.pictures.levelDoneBanner;
    if (!blitAt(banner, nullptr, screen, CompletionBannerPosition)) return false;

    if (play.levelDoneTick == 0) {
        playSound(CompleteSound);
        writeProgress(play.levelIndex);
        play.levelDoneTick = now();
    } else if (since(play.levelDoneTick) >= CompletionDisplay) {
        play.levelDoneTick = 0;
        play.timeUpTick = 0;
        changeScreen(screen, finalLevel ? 0 : play.level.levelNumber);
    }
    return true;
}

Outcome showTimeUpOrCountdown(SDL_Surface* screen, Uint32 elapsedSeconds) {
    if (play.timeUpTick != 0 && since(play.timeUpTick) >= TimeUpDisplay) {
        play.timeUpTick = 0;
        changeScreen(screen, play.level.levelNumber - 1);
        return Outcome::Restarted;
    }
    if (play.timeUpTick != 0) {
        return blitAt(play.pictures.timeUpBanner, nullptr, screen, TimeUpBannerPosition) ? Outcome::Drawn
                                                                                         : Outcome::BlitFailed;
    }
    SDL_Rect clock = ClockPosition;
    SDL_BlitSurface(play.pictures.clockIcon, nullptr, screen, &clock);
    return drawCountdown(screen, elapsedSeconds) ? Outcome::Drawn : Outcome::BlitFailed;
}

}  // namespace kulibrix::level_end
