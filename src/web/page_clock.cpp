#include "web/page_clock.h"

namespace kulibrix::web {

std::uint32_t visibleTime(const PageClock& clock, std::uint32_t ticks) {
    const std::uint32_t until = clock.hidden ? clock.hiddenAt : ticks;
    return until - clock.hiddenTotal;
}

void pageHidden(PageClock& clock, std::uint32_t ticks) {
    if (clock.hidden) return;
    clock.hidden = true;
    clock.hiddenAt = ticks;
}

void pageShown(PageClock& clock, std::uint32_t ticks) {
    if (!clock.hidden) return;
    clock.hidden = false;
    clock.hiddenTotal += ticks - clock.hiddenAt;
}

}  // namespace kulibrix::web
