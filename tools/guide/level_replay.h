#pragma once
// Plays a move sequence through the play screen's own frames, the way the replay
// test does: a clock that advances one 17 ms frame at a time, and held arrow keys.

#include <SDL/SDL.h>

#include <string>
#include <string_view>

namespace kulibrix::guide {

constexpr Uint32 FrameLength = 17;  // about 60 frames a second

struct ReplayRecord {
    int steps = 0;
    int markings = 0;
    Uint32 clearedMs = 0;  // from the level's entry to the frame that found it clear
    int frames = 0;        // frames drawn, the entry frame included
    std::string failure;   // empty when the board was cleared in time
};

// Called after every frame, numbered from 0 (the level's first frame).
using FrameSink = void (*)(SDL_Surface* screen, int frameNumber);

// Enters level index from the title, as a player would, and plays moves (U, L, R, D),
// then keeps drawing the completion banner for bannerMs. The game must be drawing
// on screen, with the clock and key seam left to this function.
ReplayRecord replayLevel(SDL_Surface* screen, int index, std::string_view moves, Uint32 bannerMs, FrameSink sink);

}  // namespace kulibrix::guide
