#include "assets/sound_file_check.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "persist/game_file.h"

namespace kulibrix {

namespace {

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

unsigned littleEndian16(const unsigned char* bytes) { return bytes[0] | static_cast<unsigned>(bytes[1]) << 8; }

unsigned bigEndian16(const unsigned char* bytes) { return static_cast<unsigned>(bytes[0]) << 8 | bytes[1]; }

// The stream's length, with the stream at its start; -1 when it cannot be had.
long lengthOf(std::FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(stream);
    return end >= 0 && std::fseek(stream, 0, SEEK_SET) == 0 ? end : -1;
}

bool readAt(std::FILE* stream, std::uint64_t at, unsigned char* bytes, std::size_t count) {
    return std::fseek(stream, static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(bytes, 1, count, stream) == count;
}

// ---- Effects: RIFF WAVE

constexpr long RiffHeaderBytes = 12;  // "RIFF", the file's length, the form ("WAVE")
constexpr long ChunkHeaderBytes = 8;  // the chunk's name and its length
constexpr std::size_t FormatBytes = 16;
constexpr unsigned PcmFormat = 1;

// The fields of a format chunk that the loader and the converter act on.
const char* formatFault(const unsigned char* format) {
    const unsigned tag = littleEndian16(format);
    const unsigned channels = littleEndian16(format + 2);
    const std::uint32_t rate = littleEndian32(format + 4);
    const unsigned blockAlignment = littleEndian16(format + 12);
    const unsigned bits = littleEndian16(format + 14);
    if (tag != PcmFormat) return "its samples are not PCM";
    if (channels != 1 && channels != 2) return "it has neither 1 nor 2 channels";
    if (rate < LowestEffectRate || rate > HighestEffectRate) return "its rate is not 4000 to 96000 Hz";
    if (bits != 8 && bits != 16) return "its samples have neither 8 nor 16 bits";
    if (blockAlignment != channels * bits / 8) return "its block alignment does not match its channels and bits";
    return nullptr;
}

}  // namespace

const char* effectFault(std::FILE* stream) {
    const long end = lengthOf(stream);
    if (end < 0) return "it cannot be read";
    unsigned char header[RiffHeaderBytes];
    if (end < RiffHeaderBytes || !readAt(stream, 0, header, sizeof header) ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        return "it is not a WAV file";
    }

    // The loader stops at the sample data, so whatever follows it is not looked at:
    // a trailing chunk some editor got wrong costs nothing. It takes the first format
    // chunk and wants it before the samples.
    const auto size = static_cast<std::uint64_t>(end);
    std::uint64_t at = RiffHeaderBytes;
    bool formatSeen = false;
    unsigned char chunk[ChunkHeaderBytes];
    while (at + ChunkHeaderBytes <= size) {
        if (!readAt(stream, at, chunk, sizeof chunk)) return "it cannot be read";
        const std::uint64_t length = littleEndian32(chunk + 4);
        if (length > size - at - ChunkHeaderBytes) return "a chunk claims more bytes than the file holds";
        if (std::memcmp(chunk, "data", 4) == 0)
            return formatSeen ? nullptr : "no format chunk comes before its samples";
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !formatSeen) {
            unsigned char format[FormatBytes];
            if (length < FormatBytes) return "its format chunk is too short";
            if (!readAt(stream, at + ChunkHeaderBytes, format, sizeof format)) return "it cannot be read";
            if (const char* fault = formatFault(format)) return fault;
            formatSeen = true;
        }
        at += ChunkHeaderBytes + length + (length & 1);  // a chunk of odd length has a pad byte
    }
    return "it holds no samples";
}

namespace {

// ---- The tune: a four-channel module

constexpr std::size_t TitleBytes = 20;
constexpr int SampleSlots = 31;
constexpr std::size_t SampleRecordBytes = 30;
constexpr std::size_t SampleNameBytes = 22;
constexpr std::size_t SongLengthAt = TitleBytes + SampleSlots * SampleRecordBytes;  // 950
constexpr std::size_t OrderAt = SongLengthAt + 2;                                   // after the restart byte
constexpr std::size_t Positions = 128;
constexpr std::size_t TagAt = OrderAt + Positions;  // 1080
constexpr std::size_t ModuleHeaderBytes = TagAt + 4;
constexpr std::uint64_t PatternBytes = 1024;  // 64 rows of 4 channels, 4 bytes a cell

constexpr const char* FourChannelTags[] = {"M.K.", "M!K!", "FLT4", "4CHN"};
// What the mixer's other readers look for at the start of a file before it hands the
// rest to the module player.
constexpr const char* OtherFormats[] = {"RIFF", "FORM", "OggS", "fLaC", "MThd", "ID3"};

bool isFourChannelTag(const unsigned char* tag) {
    for (const char* known : FourChannelTags) {
        if (std::memcmp(tag, known, 4) == 0) return true;
    }
    return false;
}

bool startsAsAnotherFormat(const unsigned char* header) {
    for (const char* magic : OtherFormats) {
        if (std::memcmp(header, magic, std::strlen(magic)) == 0) return true;
    }
    // An MP3 frame's sync bits.
    return header[0] == 0xFF && (header[1] & 0xE0) == 0xE0;
}

}  // namespace

const char* tuneFault(std::FILE* stream) {
    const long end = lengthOf(stream);
    if (end < 0) return "it cannot be read";
    unsigned char header[ModuleHeaderBytes];
    if (static_cast<std::uint64_t>(end) < ModuleHeaderBytes || !readAt(stream, 0, header, sizeof header) ||
        !isFourChannelTag(header + TagAt) || startsAsAnotherFormat(header)) {
        return "it is not a four-channel module";
    }

    std::uint64_t sampleBytes = 0;
    for (int slot = 0; slot < SampleSlots; ++slot) {
        const unsigned char* record = header + TitleBytes + slot * SampleRecordBytes + SampleNameBytes;
        // Lengths, loop start and loop length in words of two bytes.
        const unsigned length = bigEndian16(record);
        const unsigned loopStart = bigEndian16(record + 4);
        const unsigned loopLength = bigEndian16(record + 6);
        // A loop of one word is the customary "no loop".
        if (loopLength > 1 && loopStart + loopLength > length) return "a sample's loop runs past its end";
        sampleBytes += 2 * std::uint64_t{length};
    }

    const unsigned songLength = header[SongLengthAt];
    if (songLength < 1 || songLength > Positions) return "its song length is not 1 to 128";
    unsigned patterns = 0;
    for (std::size_t position = 0; position < Positions; ++position) {
        const unsigned pattern = header[OrderAt + position];
        if (pattern >= Positions) return "its order names a pattern beyond 127";
        if (pattern + 1 > patterns) patterns = pattern + 1;
    }
    if (ModuleHeaderBytes + patterns * PatternBytes + sampleBytes > static_cast<std::uint64_t>(end)) {
        return "it holds fewer bytes than its patterns and samples";
    }
    return nullptr;
}

bool soundFileAccepted(const char* path, SoundKind kind) {
    std::FILE* stream = openGameFile(path, O_RDONLY);
    if (stream == nullptr) {
        // A missing file is a silence the player chose; anything else is named.
        if (errno != ENOENT) std::fprintf(stderr, "Kulibrix: cannot play %s: %s\n", path, gameFileFailure(errno));
        return false;
    }
    const char* fault = kind == SoundKind::Effect ? effectFault(stream) : tuneFault(stream);
    std::fclose(stream);
    if (fault != nullptr) std::fprintf(stderr, "Kulibrix: cannot play %s: %s\n", path, fault);
    return fault == nullptr;
}

}  // namespace kulibrix
