#pragma once
// The desktop loop presents a frame only when its picture is not the one on screen. The
// screens still draw every frame (the play screen's draw advances play); only the flip
// of an identical picture is left out. The window asks for its picture again when it is
// exposed, resized, put to or from full screen, or given back focus.

#include <SDL/SDL.h>

namespace kulibrix {

// The next frame is presented whatever it shows.
void presentNextFrame();

// Flips the screen when its picture differs from the one last presented, or when a
// present was asked for; says whether it flipped.
bool presentFrame(SDL_Surface* screen);

}  // namespace kulibrix
