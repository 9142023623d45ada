#include "soak_settings.h"

#include <cerrno>
#include <cstdlib>
#include <random>

namespace kulibrix::soak {

namespace {

// False when the variable is set but is not a whole number; value is left alone when unset.
bool readNumber(const char* name, std::uint64_t& value) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return true;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || *text == '-') return false;
    value = parsed;
    return true;
}

}  // namespace

SoakSettings soakSettingsFromEnvironment() {
    SoakSettings settings;
    settings.seed = std::random_device{}();
    if (!readNumber("KULIBRIX_SOAK_FRAMES", settings.frames)) {
        settings.error = "KULIBRIX_SOAK_FRAMES is not a number";
    }
    if (!readNumber("KULIBRIX_SOAK_SEED", settings.seed)) {
        settings.error = "KULIBRIX_SOAK_SEED is not a number";
    }
    return settings;
}

}  // namespace kulibrix::soak
