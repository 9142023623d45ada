// The progress file's reader, on a file of any bytes in a scratch directory: opening
// it never fails on its content, and what is read back is its first byte, or nothing
// for an empty file.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "persist/progress_file.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    kulibrix::fuzzing::enterScratchDirectory();
    if (mkdir("data", 0700) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kulibrix::fuzzing::writeWhole("data/password.ini", data, size);
    kulibrix::openProgressFile();
    const int stored = kulibrix::readProgress();
    kulibrix::closeProgressFile();
    kulibrix::fuzzing::require(stored == (size > 0 ? data[0] : -1), "the first byte is the level to resume");
    return 0;
}
