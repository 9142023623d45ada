#include "expected_frame.h"

#include <cstdio>

#include "assets/picture.h"
#include "game_fixture.h"

namespace kulibrix::testing_support {

namespace {

Uint32 rawPixel(SDL_Surface* surface, int x, int y) {
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    switch (surface->format->BytesPerPixel) {
        case 1:
            return row[x];
        case 2:
            return reinterpret_cast<const Uint16*>(row)[x];
        case 4:
            return reinterpret_cast<const Uint32*>(row)[x];
        default:
            return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    }
}

Uint32 asRgb(SDL_PixelFormat* format, Uint32 raw) {
    Uint8 r, g, b;
    SDL_GetRGB(raw, format, &r, &g, &b);
    return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

}  // namespace

void overlayPicture(ExpectedFrame& frame, SDL_Surface* screen, const char* const* xpmLines, SDL_Rect source, int x,
                    int y) {
    SDL_Surface* picture = makePicture(xpmLines);
    ASSERT_NE(picture, nullptr);
    ASSERT_LE(source.x + source.w, picture->w);
    ASSERT_LE(source.y + source.h, picture->h);
    for (int row = 0; row < source.h; ++row) {
        for (int column = 0; column < source.w; ++column) {
            const int targetX = x + column;
            const int targetY = y + row;
            if (targetX < 0 || targetX >= frame.width || targetY < 0 || targetY >= frame.height) continue;
            // The picture's colour as the screen stores it: what an 8-to-16-bit blit writes.
            const Uint32 rgb = surfacePixel(picture, source.x + column, source.y + row);
            frame.pixels[static_cast<std::size_t>(targetY * frame.width + targetX)] =
                SDL_MapRGB(screen->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
    }
    freePicture(picture);
}

ExpectedFrame frameOfPicture(SDL_Surface* screen, const char* const* xpmLines) {
    ExpectedFrame frame{screen->w, screen->h,
                        std::vector<Uint32>(static_cast<std::size_t>(screen->w * screen->h))};
    SDL_Surface* picture = makePicture(xpmLines);
    // The ASSERT macros return without a value, so a function that returns a frame records the
    // failure and hands back a frame of zeros.
    if (picture == nullptr) {
        ADD_FAILURE() << "the picture cannot be made";
        return frame;
    }
    // This picture is made only for its size; overlayPicture makes its own.
    const SDL_Rect whole{0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    freePicture(picture);
    overlayPicture(frame, screen, xpmLines, whole, 0, 0);
    return frame;
}

::testing::AssertionResult frameMatches(SDL_Surface* screen, const ExpectedFrame& expected) {
    if (screen->w != expected.width || screen->h != expected.height) {
        return ::testing::AssertionFailure() << "screen is " << screen->w << "x" << screen->h;
    }
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < screen->h; ++y) {
        for (int x = 0; x < screen->w; ++x) {
            if (rawPixel(screen, x, y) == expected.pixels[static_cast<std::size_t>(y * expected.width + x)])
                continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const Uint32 want = expected.pixels[static_cast<std::size_t>(firstY * expected.width + firstX)];
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ; the first at (%d, %d): drawn #%06X, expected #%06X",
                  differing, firstX, firstY, asRgb(screen->format, rawPixel(screen, firstX, firstY)),
                  asRgb(screen->format, want));
    return ::testing::AssertionFailure() << text;
}

}  // namespace kulibrix::testing_support
