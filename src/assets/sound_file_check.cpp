#include "assets/sound_file_check.h"

#include <fcntl.h>

#include <cstdint>
#include <cstring>

#include "persist/game_file.h"

namespace kulibrix {

namespace {

constexpr long RiffHeaderBytes = 12;  // "RIFF", the file's length, the form ("WAVE")
constexpr long ChunkHeaderBytes = 8;  // the chunk's name and its length

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool riffChunksFit(std::FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(stream);
    if (end < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return false;
    unsigned char header[RiffHeaderBytes];
    if (end < RiffHeaderBytes || std::fread(header, 1, sizeof header, stream) != sizeof header ||
        std::memcmp(header, "RIFF", 4) != 0) {
        return true;
    }

    // The loader stops at the sample data, so whatever follows it is not looked at:
    // a trailing chunk some editor got wrong costs nothing.
    const auto size = static_cast<std::uint64_t>(end);
    std::uint64_t at = RiffHeaderBytes;
    unsigned char chunk[ChunkHeaderBytes];
    while (at + ChunkHeaderBytes <= size) {
        if (std::fseek(stream, static_cast<long>(at), SEEK_SET) != 0 ||
            std::fread(chunk, 1, sizeof chunk, stream) != sizeof chunk) {
            return false;
        }
        const std::uint64_t length = littleEndian32(chunk + 4);
        if (length > size - at - ChunkHeaderBytes) return false;
        if (std::memcmp(chunk, "data", 4) == 0) return true;
        at += ChunkHeaderBytes + length + (length & 1);  // a chunk of odd length has a pad byte
    }
    return true;
}

bool soundFileFits(const char* path) {
    std::FILE* stream = openGameFile(path, O_RDONLY);
    if (stream == nullptr) return false;
    const bool fits = riffChunksFit(stream);
    std::fclose(stream);
    return fits;
}

}  // namespace kulibrix
