// The look at a sound file before the mixer gets it: a RIFF file whose chunks claim
// more than it holds is refused, whatever else is left to the mixer, and a name that
// is not a plain file is refused without waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

std::string le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string chunk(const char* name, std::uint32_t claimed, std::size_t held) {
    return std::string(name, 4) + le32(claimed) + std::string(held, 'x');
}

// The RIFF length field is left wrong on purpose: loaders ignore it, and so does the check.
std::string riff(const std::string& chunks) { return "RIFF" + le32(0) + "WAVE" + chunks; }

const std::string Format = chunk("fmt ", 16, 16);

struct Case {
    const char* name;
    std::string bytes;
    bool fits;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RiffChunksFit : public testing::TestWithParam<Case> {};

TEST_P(RiffChunksFit, RefusesOnlyChunksThatClaimMoreThanTheFileHolds) {
    std::string bytes = GetParam().bytes;
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (bytes.empty()) stream = std::tmpfile();  // fmemopen wants at least one byte
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(riffChunksFit(stream), GetParam().fits);
    std::fclose(stream);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, RiffChunksFit,
    testing::Values(Case{"SamplesFillTheRest", riff(Format + chunk("data", 6, 6)), true},
                    Case{"GarbageClaimsGigabytes", riff(chunk(",\xf3\xb3?", 0xDD647910u, 40)), false},
                    Case{"SamplesCutShort", riff(Format + chunk("data", 100, 50)), false},
                    Case{"FormatCutShort", riff(chunk("fmt ", 16, 10)), false},
                    Case{"OddChunkWithItsPadByte", riff(Format + chunk("LIST", 3, 4) + chunk("data", 2, 2)), true},
                    Case{"AfterTheSamplesNothingCounts",
                         riff(Format + chunk("data", 2, 2) + chunk("junk", 999, 1)), true},
                    Case{"AModuleIsNotJudged", std::string(1080, '\0') + "M.K." + std::string(64, '\xff'), true},
                    Case{"AnEmptyFileIsNotJudged", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundFileFits, OnlyAPlainFileWithFittingChunksIsHandedOn) {
    const ScopedWorkingDirectory scratch;
    const fs::path real = fs::path(KULIBRIX_SOURCE_DIR) / "data" / "ball.wav";
    writeFile(scratch.path() / "cut.wav", readFile(real).substr(0, 100));
    ASSERT_EQ(mkfifo((scratch.path() / "fifo.wav").c_str(), 0600), 0);
    fs::create_directory(scratch.path() / "directory.wav");

    EXPECT_TRUE(soundFileFits(real.c_str()));
    EXPECT_FALSE(soundFileFits((scratch.path() / "cut.wav").c_str()));
    EXPECT_FALSE(soundFileFits((scratch.path() / "fifo.wav").c_str()))
        << "and it returned: no writer was waited for";
    EXPECT_FALSE(soundFileFits((scratch.path() / "directory.wav").c_str()));
    EXPECT_FALSE(soundFileFits((scratch.path() / "missing.wav").c_str()));
}

}  // namespace
}  // namespace kulibrix
