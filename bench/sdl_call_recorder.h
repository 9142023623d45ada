#pragma once
// The benchmark binary is linked with --wrap for SDL_BlitSurface (SDL_UpperBlit),
// IMG_ReadXPMFromArray and SDL_FreeSurface: every such call that the game or a reference
// makes passes through here and is counted, and while a recording runs its arguments are
// kept. A reference replays exactly the calls of the game's own frame or entry, and the
// counts show that each pair makes the same number of calls.

#include <SDL/SDL.h>

#include <cstddef>
#include <span>

namespace kulibrix::bench {

struct CallCounts {
    long blits;
    long decodes;
    long frees;
};

// Calls made since the program started.
CallCounts callCounts();

struct RecordedBlit {
    SDL_Surface* source;
    bool hasSourceRect;
    SDL_Rect sourceRect;  // as passed, before SDL clips it
    SDL_Surface* target;
    bool hasTargetRect;
    SDL_Rect targetRect;
};

constexpr std::size_t MaxRecordedCalls = 512;

// Keeps the arguments of the calls made until stopRecording, forgetting earlier ones.
void startRecording();
void stopRecording();
// True when more calls were made than could be kept.
bool recordingOverflowed();

std::span<const RecordedBlit> recordedBlits();
std::span<char** const> recordedDecodes();

}  // namespace kulibrix::bench
