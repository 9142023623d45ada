#include "shell/frame_present.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "shell/app.h"

namespace kulibrix {

namespace {

// Room for the screen's rows at twice the width's bytes: a library may pad its rows.
constexpr std::size_t ShownCapacity = std::size_t{ScreenWidth} * (ScreenDepth / 8) * 2 * ScreenHeight;

// The picture last presented, as the screen surface's bytes. A comparison and a copy of
// 150 KiB cost a few microseconds, far less than a flip, and need nothing of the screens.
struct ShownPicture {
    std::array<Uint8, ShownCapacity> bytes{};
    bool wanted = true;  // nothing is on screen yet
};
ShownPicture shown;

// Whether the surface holds the picture last presented; keeps it when not.
bool keepIfChanged(SDL_Surface* screen) {
    const std::size_t size = static_cast<std::size_t>(screen->pitch) * static_cast<std::size_t>(screen->h);
    if (size > shown.bytes.size()) return true;  // too large to keep: always presented
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return true;
    const bool changed = std::memcmp(shown.bytes.data(), screen->pixels, size) != 0;
    if (changed) std::memcpy(shown.bytes.data(), screen->pixels, size);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return changed;
}

}  // namespace

void presentNextFrame() { shown.wanted = true; }

bool presentFrame(SDL_Surface* screen) {
    // Compared even when a present is wanted, so the picture kept is the one shown.
    const bool changed = keepIfChanged(screen);
    if (!changed && !shown.wanted) return false;
    shown.wanted = false;
    SDL_Flip(screen);
    return true;
}

}  // namespace kulibrix
