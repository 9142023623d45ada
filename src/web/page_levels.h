#pragma once
// A levels file the page opened (from a link, a file picker or a dropped file).

namespace kulibrix::web {

// Plays the levels file the page put in the game's file system and named in the
// environment (KULIBRIX_LEVELS), as `--levels` does on the desktop. A file with a fault
// is refused in one line on the page, and the built-in levels play.
void takePageLevels();

}  // namespace kulibrix::web
