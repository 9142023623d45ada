#pragma once
// Making a surface from a built-in picture, and giving it back.

#include <SDL/SDL.h>

namespace kulibrix {

// An 8-bit palette surface whose colour key is the picture's "None" colour,
// or null when the picture cannot be made.
SDL_Surface* makePicture(const char* const* xpmLines);

// Frees a picture that is present and marks it absent; an absent one is left alone.
void freePicture(SDL_Surface*& picture);

}  // namespace kulibrix
