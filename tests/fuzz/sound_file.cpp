// The look at a sound file before the mixer, on any bytes, as an effect and as the
// tune. Refusing is its answer to most of them; reading outside the bytes, or walking
// chunks without end, is a fault. No file is both an effect and the tune, and only a
// RIFF WAVE file is an effect.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "assets/sound_file_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // fmemopen wants a byte
    // Opened for reading only: the bytes are never written.
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (stream == nullptr) return 0;
    const char* asEffect = kulibrix::effectFault(stream);
    const char* asTune = kulibrix::tuneFault(stream);
    std::fclose(stream);
    kulibrix::fuzzing::require(asEffect != nullptr || asTune != nullptr, "no file is both an effect and the tune");
    kulibrix::fuzzing::require(asEffect != nullptr || (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
                                                       std::memcmp(data + 8, "WAVE", 4) == 0),
                               "only a RIFF WAVE file is an effect");
    return 0;
}
