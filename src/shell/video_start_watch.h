#pragma once
// A video driver may end the program while SDL starts it: classic SDL 1.2's text
// driver, on a terminal its library cannot open (TERM unset), prints that library's
// complaint and exits. The watch adds the game's own line to it.

namespace kulibrix {

// From now until endVideoStartWatch, an exit says that the video driver ended the game
// as it started, and what the player can do.
void watchVideoStart();

void endVideoStartWatch();

}  // namespace kulibrix
