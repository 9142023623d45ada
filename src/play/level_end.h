#pragma once
// The level timer and the two ways a level ends: time up, or no ball left.

#include <SDL/SDL.h>

namespace kulibrix::level_end {

// Stamps the time-up once the level's seconds have run out, with its sound. Returns
// the whole seconds elapsed, read from the clock once: the countdown must show the
// same reading, or a frame at the turn of the last second would draw "000".
Uint32 checkTime();

// No ball left: the completion banner, and on its first frame the sound and the
// progress write; 1501 ms later the next level. False when the banner's blit failed.
bool showCompletion(SDL_Surface* screen);

enum class Outcome { Drawn, Restarted, BlitFailed };

// Balls left: the restart 1500 ms after a time-up, else the time-up banner,
// else the clock and the countdown of the seconds checkTime returned.
Outcome showTimeUpOrCountdown(SDL_Surface* screen, Uint32 elapsedSeconds);

}  // namespace kulibrix::level_end
