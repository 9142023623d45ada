#pragma once
// What a frame must look like, built from the picture arrays independently of the
// screens' drawing code, and a whole-frame comparison that names the first wrong pixel.

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <vector>

namespace kulibrix::testing_support {

// One raw pixel value per screen pixel, in the screen's own format.
struct ExpectedFrame {
    int width = 0;
    int height = 0;
    std::vector<Uint32> pixels;
};

// The picture drawn whole at (0, 0) of a screen of this format and size.
ExpectedFrame frameOfPicture(SDL_Surface* screen, const char* const* xpmLines);

// Puts the source rectangle of a picture at (x, y) of the expected frame.
void overlayPicture(ExpectedFrame& frame, SDL_Surface* screen, const char* const* xpmLines, SDL_Rect source, int x,
                    int y);

// Every pixel of the screen against the expected frame.
::testing::AssertionResult frameMatches(SDL_Surface* screen, const ExpectedFrame& expected);

}  // namespace kulibrix::testing_support
