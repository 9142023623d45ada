#include "shell/video_driver.h"

#include <strings.h>

#include <cstring>
#include <string_view>

namespace kulibrix {

namespace {

constexpr const char* TextModeDrivers[] = {"caca", "aalib"};
// SDL 2's drivers without a screen, which sdl12-compat may fall back to.
constexpr const char* ScreenlessDrivers[] = {"offscreen", "dummy"};

bool isOneOf(const char* driver, const auto& names) {
    for (const char* name : names) {
        if (std::strcmp(driver, name) == 0) return true;
    }
    return false;
}

// SDL compares driver names without regard to case.
bool wasChosen(const char* driver, const char* chosen) {
    if (chosen == nullptr) return false;
    std::string_view rest = chosen;
    const std::size_t length = std::strlen(driver);
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        if (entry.size() == length && strncasecmp(entry.data(), driver, length) == 0) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

DriverSight judgeVideoDriver(const char* driver, const char* chosen) {
    if (isOneOf(driver, TextModeDrivers)) return DriverSight::TextOnly;
    if (isOneOf(driver, ScreenlessDrivers) && !wasChosen(driver, chosen)) return DriverSight::Unseen;
    return DriverSight::Seen;
}

}  // namespace kulibrix
