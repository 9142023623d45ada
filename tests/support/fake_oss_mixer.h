#pragma once
// A recording stand-in for the mixer device.

#include <cstdint>
#include <vector>

namespace kulibrix::fake_mixer {

struct Recording {
    bool devicePresent = true;           // false: open fails as without /dev/mixer
    bool readsFail = false;              // true: the device opens but its volume cannot be read
    std::int32_t deviceVolume = 0x4B4B;  // what a read returns, and what writes change
    int opens = 0;
    int closes = 0;
    std::vector<std::int32_t> writes;  // every word written, in order
    void (*beforeWrite)() = nullptr;   // called as each write begins, before it takes effect
};

extern Recording mixer;

void reset();

}  // namespace kulibrix::fake_mixer
