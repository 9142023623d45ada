#pragma once
// What a fuzz target holds its reader to, beyond not crashing: a broken promise ends
// the run as a crash would, so libFuzzer keeps the input and the replay fails on it.
// And a scratch directory for a reader of the game's files by their names.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kulibrix::fuzzing {

inline void require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

// Makes a fresh directory the working directory, removed again at exit.
inline void enterScratchDirectory() {
    static std::string scratch = (std::filesystem::temp_directory_path() / "kulibrix-fuzz-XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr || chdir(scratch.c_str()) != 0) std::abort();
    std::atexit([] { std::filesystem::remove_all(scratch); });
}

// Puts the bytes in the file, whole.
inline void writeWhole(const char* path, const void* data, std::size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

}  // namespace kulibrix::fuzzing
