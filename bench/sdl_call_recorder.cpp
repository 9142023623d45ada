#include "sdl_call_recorder.h"

#include <SDL/SDL_image.h>

#include <array>

namespace kulibrix::bench {

namespace {

CallCounts counts{};
bool recording = false;
bool overflowed = false;
std::array<RecordedBlit, MaxRecordedCalls> blits{};
std::size_t blitCount = 0;
std::array<char**, MaxRecordedCalls> decodes{};
std::size_t decodeCount = 0;

void recordBlit(SDL_Surface* source, const SDL_Rect* sourceRect, SDL_Surface* target, const SDL_Rect* targetRect) {
    if (blitCount == blits.size()) {
        overflowed = true;
        return;
    }
    blits[blitCount++] = {source, sourceRect != nullptr, sourceRect ? *sourceRect : SDL_Rect{},
                          target, targetRect != nullptr, targetRect ? *targetRect : SDL_Rect{}};
}

void recordDecode(char** lines) {
    if (decodeCount == decodes.size()) {
        overflowed = true;
        return;
    }
    decodes[decodeCount++] = lines;
}

}  // namespace

CallCounts callCounts() { return counts; }

void startRecording() {
    blitCount = 0;
    decodeCount = 0;
    overflowed = false;
    recording = true;
}

void stopRecording() { recording = false; }

bool recordingOverflowed() { return overflowed; }

std::span<const RecordedBlit> recordedBlits() { return {blits.data(), blitCount}; }

std::span<char** const> recordedDecodes() { return {decodes.data(), decodeCount}; }

}  // namespace kulibrix::bench

// ---- The wrapped library entry points; the linker's --wrap names them.
extern "C" {

int __real_SDL_UpperBlit(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect);
SDL_Surface* __real_IMG_ReadXPMFromArray(char** lines);
void __real_SDL_FreeSurface(SDL_Surface* surface);

int __wrap_SDL_UpperBlit(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect) {
    using namespace kulibrix::bench;
    ++counts.blits;
    if (recording) recordBlit(source, sourceRect, target, targetRect);
    return __real_SDL_UpperBlit(source, sourceRect, target, targetRect);
}

SDL_Surface* __wrap_IMG_ReadXPMFromArray(char** lines) {
    using namespace kulibrix::bench;
    ++counts.decodes;
    if (recording) recordDecode(lines);
    return __real_IMG_ReadXPMFromArray(lines);
}

void __wrap_SDL_FreeSurface(SDL_Surface* surface) {
    ++kulibrix::bench::counts.frees;
    __real_SDL_FreeSurface(surface);
}

}  // extern "C"
