// The look at a sound file before the mixer gets it: an effect must be a PCM WAV whose
// chunks fit the file and whose format the converter takes without harm, the tune a
// four-channel module whose header fits the file; a refused file is named in one line,
// a missing one is not, and a name that is not a plain file is refused without waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "assets/sound_file_check.h"
#include "temp_dir.h"

namespace kulibrix {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

std::string le16(unsigned value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }

std::string be16(unsigned value) { return {static_cast<char>(value >> 8), static_cast<char>(value)}; }

std::string chunk(const char* name, std::uint32_t claimed, std::size_t held) {
    return std::string(name, 4) + le32(claimed) + std::string(held, 'x');
}

// A format chunk; the byte rate is left wrong on purpose, as the loader ignores it.
std::string format(unsigned tag, unsigned channels, std::uint32_t rate, unsigned blockAlignment, unsigned bits) {
    return "fmt " + le32(16) + le16(tag) + le16(channels) + le32(rate) + le32(0) + le16(blockAlignment) +
           le16(bits);
}

// The RIFF length field is left wrong on purpose: loaders ignore it, and so does the check.
std::string riff(const std::string& chunks) { return "RIFF" + le32(0) + "WAVE" + chunks; }

const std::string Mono16 = format(1, 1, 22050, 2, 16);
const std::string Samples = chunk("data", 6, 6);

// A module of one pattern and one sample of `words` words, with its loop, its song
// length and the pattern at the first position; bytesShort cut from its end.
struct Module {
    unsigned words = 8;
    unsigned loopStart = 0;
    unsigned loopLength = 1;
    unsigned songLength = 1;
    unsigned firstPattern = 0;
    const char* tag = "M.K.";
    const char* title = "a tune";
    std::size_t bytesShort = 0;

    std::string bytes() const {
        std::string title20 = std::string(title).substr(0, 20);
        title20.resize(20, '\0');
        std::string module =
            title20 + std::string(22, '\0') + be16(words) + '\0' + '\x40' + be16(loopStart) + be16(loopLength);
        for (int slot = 1; slot < 31; ++slot) module += std::string(22 + 6, '\0') + be16(1);
        module += static_cast<char>(songLength);
        module += '\x7f';
        std::string order(128, '\0');
        order[0] = static_cast<char>(firstPattern);
        module += order + tag;
        module += std::string((firstPattern + 1) * 1024 + 2 * words, '\0');
        module.resize(module.size() - bytesShort);
        return module;
    }
};

struct Case {
    const char* name;
    std::string bytes;
    const char* fault;  // null: accepted
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The stream the checks are given: the bytes in memory.
std::FILE* streamOf(std::string& bytes) {
    if (bytes.empty()) return std::tmpfile();  // fmemopen wants at least one byte
    return fmemopen(bytes.data(), bytes.size(), "rb");
}

// The case's bytes given to a check: it names the case's fault, or none.
void expectFault(const Case& given, const char* (*check)(std::FILE*)) {
    std::string bytes = given.bytes;
    std::FILE* stream = streamOf(bytes);
    ASSERT_NE(stream, nullptr);
    const char* fault = check(stream);
    std::fclose(stream);
    if (given.fault == nullptr) {
        EXPECT_EQ(fault, nullptr) << fault;
    } else {
        ASSERT_NE(fault, nullptr);
        EXPECT_STREQ(fault, given.fault);
    }
}

class EffectFault : public testing::TestWithParam<Case> {};

TEST_P(EffectFault, NamesWhatTheLoaderOrTheConverterWouldHarmItselfOn) { expectFault(GetParam(), effectFault); }

INSTANTIATE_TEST_SUITE_P(
    Sound, EffectFault,
    testing::Values(
        Case{"Mono16Bit", riff(Mono16 + Samples), nullptr},
        Case{"Stereo8BitAtTheLowestRate", riff(format(1, 2, 4000, 2, 8) + Samples), nullptr},
        Case{"Stereo16BitAtTheHighestRate", riff(format(1, 2, 96000, 4, 16) + Samples), nullptr},
        Case{"ALongerFormatChunk", riff("fmt " + le32(18) + Mono16.substr(8) + std::string(2, '\0') + Samples),
             nullptr},
        Case{"NoChannels", riff(format(1, 0, 22050, 0, 16) + Samples), "it has neither 1 nor 2 channels"},
        Case{"ThreeChannels", riff(format(1, 3, 22050, 6, 16) + Samples), "it has neither 1 nor 2 channels"},
        Case{"RateZero", riff(format(1, 1, 0, 2, 16) + Samples), "its rate is not 4000 to 96000 Hz"},
        Case{"RateTwo", riff(format(1, 1, 2, 2, 16) + Samples), "its rate is not 4000 to 96000 Hz"},
        Case{"RateBelowTheLowest", riff(format(1, 1, 3999, 2, 16) + Samples), "its rate is not 4000 to 96000 Hz"},
        Case{"RateAboveTheHighest", riff(format(1, 1, 96001, 2, 16) + Samples),
             "its rate is not 4000 to 96000 Hz"},
        Case{"TwentyFourBits", riff(format(1, 1, 22050, 3, 24) + Samples),
             "its samples have neither 8 nor 16 bits"},
        Case{"NoBits", riff(format(1, 1, 22050, 0, 0) + Samples), "its samples have neither 8 nor 16 bits"},
        Case{"BlockAlignmentOfMonoForStereo", riff(format(1, 2, 22050, 2, 16) + Samples),
             "its block alignment does not match its channels and bits"},
        Case{"BlockAlignmentZero", riff(format(1, 1, 22050, 0, 8) + Samples),
             "its block alignment does not match its channels and bits"},
        Case{"Adpcm", riff(format(2, 1, 22050, 2, 16) + Samples), "its samples are not PCM"},
        Case{"FloatingPoint", riff(format(3, 1, 22050, 4, 32) + Samples), "its samples are not PCM"},
        Case{"FormatChunkTooShort", riff(chunk("fmt ", 14, 14) + Samples), "its format chunk is too short"},
        Case{"SamplesBeforeTheFormat", riff(Samples + Mono16), "no format chunk comes before its samples"},
        Case{"NoSamples", riff(Mono16), "it holds no samples"},
        Case{"OnlyTheFirstFormatCounts", riff(Mono16 + format(1, 0, 0, 0, 0) + Samples), nullptr},
        Case{"GarbageClaimsGigabytes", riff(chunk(",\xf3\xb3?", 0xDD647910u, 40)),
             "a chunk claims more bytes than the file holds"},
        Case{"SamplesCutShort", riff(Mono16 + chunk("data", 100, 50)),
             "a chunk claims more bytes than the file holds"},
        Case{"FormatCutShort", riff(chunk("fmt ", 16, 10)), "a chunk claims more bytes than the file holds"},
        Case{"OddChunkWithItsPadByte", riff(Mono16 + chunk("LIST", 3, 4) + chunk("data", 2, 2)), nullptr},
        Case{"AfterTheSamplesNothingCounts", riff(Mono16 + chunk("data", 2, 2) + chunk("junk", 999, 1)), nullptr},
        Case{"AModule", Module{}.bytes(), "it is not a WAV file"},
        Case{"RiffOfAnotherForm", "RIFF" + le32(0) + "AVI " + Mono16 + Samples, "it is not a WAV file"},
        Case{"AnEmptyFile", "", "it is not a WAV file"}),
    [](const auto& info) { return std::string(info.param.name); });

class TuneFault : public testing::TestWithParam<Case> {};

TEST_P(TuneFault, NamesWhatTheModulePlayerWouldReadPastItsBuffersOn) { expectFault(GetParam(), tuneFault); }

INSTANTIATE_TEST_SUITE_P(
    Sound, TuneFault,
    testing::Values(
        Case{"OnePatternOneSample", Module{}.bytes(), nullptr},
        Case{"ALoopToTheSamplesEnd", Module{.loopStart = 2, .loopLength = 6}.bytes(), nullptr},
        Case{"TheHighestPatternAndLongestSong", Module{.songLength = 128, .firstPattern = 127}.bytes(), nullptr},
        Case{"AnotherFourChannelTag", Module{.tag = "FLT4"}.bytes(), nullptr},
        Case{"ALoopPastTheSamplesEnd", Module{.loopStart = 4, .loopLength = 6}.bytes(),
             "a sample's loop runs past its end"},
        Case{"NoSong", Module{.songLength = 0}.bytes(), "its song length is not 1 to 128"},
        Case{"ASongTooLong", Module{.songLength = 129}.bytes(), "its song length is not 1 to 128"},
        Case{"APatternBeyond127", Module{.firstPattern = 200}.bytes(), "its order names a pattern beyond 127"},
        Case{"TheLastSampleByteMissing", Module{.bytesShort = 1}.bytes(),
             "it holds fewer bytes than its patterns and samples"},
        Case{"EightChannels", Module{.tag = "8CHN"}.bytes(), "it is not a four-channel module"},
        Case{"TitledAsAWav", Module{.title = "RIFF"}.bytes(), "it is not a four-channel module"},
        Case{"AWav", riff(Mono16 + Samples), "it is not a four-channel module"},
        Case{"OnlyAHeader", Module{}.bytes().substr(0, 1083), "it is not a four-channel module"},
        Case{"AnEmptyFile", "", "it is not a four-channel module"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    SoundKind kind;
    const char* said;  // after "Kulibrix: cannot play <path>: "; null when nothing is said
    bool accepted;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class SoundFileAccepted : public testing::TestWithParam<FileCase> {
protected:
    // The scratch files of each name, made beside the real sounds.
    void SetUp() override {
        const fs::path data = fs::path(KULIBRIX_SOURCE_DIR) / "data";
        fs::copy_file(data / "ball.wav", "ball.wav");
        fs::copy_file(data / "game.mod", "game.mod");
        writeFile("cut.wav", readFile("ball.wav").substr(0, 100));
        std::string noChannels = readFile("ball.wav");
        noChannels[22] = noChannels[23] = '\0';
        writeFile("no-channels.wav", noChannels);
        writeFile("wav-as-tune.mod", noChannels);
        ASSERT_EQ(mkfifo("fifo.wav", 0600), 0);
        fs::create_directory("directory.wav");
    }

    ScopedWorkingDirectory scratch;
};

TEST_P(SoundFileAccepted, HandsOnOnlyAFittingPlainFileAndNamesEveryOtherButAMissingOne) {
    const FileCase& c = GetParam();
    testing::internal::CaptureStderr();
    EXPECT_EQ(soundFileAccepted(c.name, c.kind), c.accepted);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              c.said == nullptr ? "" : std::string("Kulibrix: cannot play ") + c.name + ": " + c.said + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundFileAccepted,
    testing::Values(FileCase{"ball.wav", SoundKind::Effect, nullptr, true},
                    FileCase{"game.mod", SoundKind::Tune, nullptr, true},
                    FileCase{"missing.wav", SoundKind::Effect, nullptr, false},
                    FileCase{"cut.wav", SoundKind::Effect, "a chunk claims more bytes than the file holds", false},
                    FileCase{"no-channels.wav", SoundKind::Effect, "it has neither 1 nor 2 channels", false},
                    FileCase{"wav-as-tune.mod", SoundKind::Tune, "it is not a four-channel module", false},
                    FileCase{"game.mod", SoundKind::Effect, "it is not a WAV file", false},
                    // Returning at all shows that no writer was waited for.
                    FileCase{"fifo.wav", SoundKind::Effect, "Not a plain file", false},
                    FileCase{"directory.wav", SoundKind::Effect, "Is a directory", false}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name + (info.param.kind == SoundKind::Effect ? "_AsEffect" : "_AsTune");
    });

}  // namespace
}  // namespace kulibrix
