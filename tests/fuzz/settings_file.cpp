// The settings file's reader, on a file of any bytes in a scratch directory: the volume
// it loads is the first byte, and an empty file leaves the volume as it was.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "persist/master_volume.h"

namespace {
constexpr std::uint8_t Before = 0xA5;  // the volume before each reading
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    kulibrix::fuzzing::enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kulibrix::fuzzing::writeWhole("config", data, size);
    kulibrix::MasterVolume = Before;
    kulibrix::loadSettings();
    kulibrix::fuzzing::require(kulibrix::MasterVolume == (size > 0 ? data[0] : Before),
                               "the first byte is the volume; an empty file leaves it");
    return 0;
}
