#pragma once
// Makes the XPM reader fail for one picture, as it would when memory runs out. The test
// binary puts its own IMG_ReadXPMFromArray in front of SDL_image's and hands every
// other call on to it unchanged.

namespace kulibrix::testing_support {

// The reader returns null for these lines from now on; nullptr makes it read all again.
void failReadingPicture(const char* const* xpmLines);

}  // namespace kulibrix::testing_support
