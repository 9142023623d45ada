#pragma once
// The game's clock on a page that can be hidden. While the page is hidden the browser
// draws no frames, so play cannot be seen; the clock stands still meanwhile, and a
// level's countdown, a step or a banner goes on where it stopped once the page shows.

#include <cstdint>

namespace kulibrix::web {

struct PageClock {
    std::uint32_t hiddenTotal = 0;  // milliseconds spent hidden before the current hiding
    std::uint32_t hiddenAt = 0;     // the tick the page was hidden at
    bool hidden = false;
};

// The game's time for the platform's tick count `ticks` (unsigned, so it wraps alike).
std::uint32_t visibleTime(const PageClock& clock, std::uint32_t ticks);

// The page was hidden or shown at `ticks`; a repeated report changes nothing.
void pageHidden(PageClock& clock, std::uint32_t ticks);
void pageShown(PageClock& clock, std::uint32_t ticks);

// Puts the page's clock in as the game's tick source and follows the page's
// visibility; the sound pauses while the page is hidden.
void startPageClock();

}  // namespace kulibrix::web
