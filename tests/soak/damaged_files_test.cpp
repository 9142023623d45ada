// Start-ups of the real game against damaged files: the progress file, the settings
// file and the data files each empty, oversized, random, a directory, a FIFO,
// read-only, missing, truncated or garbage, and a sound's format chunk saying what the
// converter harms itself on, as an effect and in the tune's place. The game must come up and shut down
// cleanly (no crash, no sanitizer report) and lose nothing it had stored.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>

#include "game_start_up.h"
#include "temp_dir.h"

namespace kulibrix::soak {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

constexpr const char* ProgressFile = "data/password.ini";
constexpr const char* SettingsFile = "config";
constexpr std::size_t OversizedBytes = 1 << 20;
constexpr std::size_t RandomFileBytes = 64;

enum class Damage {
    None,
    Empty,
    Oversized,
    RandomBytes,
    Directory,
    Fifo,
    ReadOnly,
    Missing,
    Truncated,
    Garbage,
    NoChannels,  // data/ball.wav with a format of 0 channels
    RateOfTwo,   // data/complete.wav at 2 Hz: the converter's largest chunk
};

// What the settings file holds after the run.
constexpr int SettingsFirstByte = -1;      // the byte the damaged file began with
constexpr int SettingsStayDirectory = -2;  // the directory is left in its place

struct DamageCase {
    const char* name;
    const char* file;  // relative to the working directory; null for no damage
    Damage damage;
    int firstByte;      // the first byte of an oversized or read-only file
    int settingsAfter;  // the volume byte in "config" afterwards, or one of the two above
};

constexpr DamageCase DamageCases[] = {
    {"NothingDamaged", nullptr, Damage::None, 0, 70},

    {"ProgressEmpty", ProgressFile, Damage::Empty, 0, 70},
    {"ProgressOversized", ProgressFile, Damage::Oversized, 12, 70},
    {"ProgressRandomBytes", ProgressFile, Damage::RandomBytes, 0, 70},
    {"ProgressDirectory", ProgressFile, Damage::Directory, 0, 70},
    {"ProgressFifo", ProgressFile, Damage::Fifo, 0, 70},
    {"ProgressReadOnly", ProgressFile, Damage::ReadOnly, 7, 70},

    {"SettingsMissing", SettingsFile, Damage::Missing, 0, 70},
    {"SettingsEmpty", SettingsFile, Damage::Empty, 0, 0},
    {"SettingsOversized", SettingsFile, Damage::Oversized, 42, SettingsFirstByte},
    {"SettingsRandomBytes", SettingsFile, Damage::RandomBytes, 0, SettingsFirstByte},
    {"SettingsDirectory", SettingsFile, Damage::Directory, 0, SettingsStayDirectory},
    {"SettingsFifo", SettingsFile, Damage::Fifo, 0, 70},  // replaced by a plain file at shutdown
    {"SettingsReadOnly", SettingsFile, Damage::ReadOnly, 40, SettingsFirstByte},

    {"BallSoundMissing", "data/ball.wav", Damage::Missing, 0, 70},
    {"BallSoundTruncated", "data/ball.wav", Damage::Truncated, 0, 70},
    {"BallSoundGarbage", "data/ball.wav", Damage::Garbage, 0, 70},
    {"BallSoundFifo", "data/ball.wav", Damage::Fifo, 0, 70},
    {"CompleteSoundMissing", "data/complete.wav", Damage::Missing, 0, 70},
    {"CompleteSoundTruncated", "data/complete.wav", Damage::Truncated, 0, 70},
    {"CompleteSoundGarbage", "data/complete.wav", Damage::Garbage, 0, 70},
    {"TimesUpSoundMissing", "data/timesup.wav", Damage::Missing, 0, 70},
    {"TimesUpSoundTruncated", "data/timesup.wav", Damage::Truncated, 0, 70},
    {"TimesUpSoundGarbage", "data/timesup.wav", Damage::Garbage, 0, 70},
    {"MenuSelectSoundMissing", "data/menusel.wav", Damage::Missing, 0, 70},
    {"MenuSelectSoundTruncated", "data/menusel.wav", Damage::Truncated, 0, 70},
    {"MenuSelectSoundGarbage", "data/menusel.wav", Damage::Garbage, 0, 70},
    {"TuneMissing", "data/game.mod", Damage::Missing, 0, 70},
    {"TuneTruncated", "data/game.mod", Damage::Truncated, 0, 70},
    {"TuneGarbage", "data/game.mod", Damage::Garbage, 0, 70},
    {"TuneFifo", "data/game.mod", Damage::Fifo, 0, 70},

    {"BallSoundWithoutChannels", "data/ball.wav", Damage::NoChannels, 0, 70},
    {"CompleteSoundAtTwoHertz", "data/complete.wav", Damage::RateOfTwo, 0, 70},
    {"TuneAWavWithoutChannels", "data/game.mod", Damage::NoChannels, 0, 70},
};

// Names the case in test output, rather than its bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

constexpr const char* DataFiles[] = {"ball.wav", "complete.wav", "timesup.wav", "menusel.wav", "game.mod"};

std::string randomBytes(std::size_t count, std::mt19937& random) {
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    return bytes;
}

// Random bytes in place of a data file, but with the signature its loader looks for
// first, so that the loader reads on into the garbage: "RIFF" size "WAVE" of a
// sound, "M.K." at byte 1080 of the tune.
std::string garbageLike(const std::string& real, std::mt19937& random) {
    std::string bytes = randomBytes(real.size(), random);
    const bool tune = real.size() > 1084 && real.compare(1080, 4, "M.K.") == 0;
    const std::size_t from = tune ? 1080 : 0;
    const std::size_t length = tune ? 4 : std::min<std::size_t>(12, real.size());
    bytes.replace(from, length, real, from, length);
    return bytes;
}

class DamagedFileStartUp : public testing::TestWithParam<DamageCase> {
protected:
    // The real data files beside a fresh working directory; an empty string when the
    // source tree has no such file.
    std::string realDataFile(const char* name) { return readFile(fs::path(KULIBRIX_SOURCE_DIR) / "data" / name); }

    testing_support::ScopedWorkingDirectory workingDirectory;
};

TEST_P(DamagedFileStartUp, ComesUpAndShutsDownKeepingWhatWasStored) {
    const DamageCase& damage = GetParam();
    const fs::path root = workingDirectory.path();
    std::mt19937 random(0x5EED);  // fixed: a failing case is the same file every time

    for (const char* name : DataFiles) {
        const std::string real = realDataFile(name);
        if (!real.empty()) writeFile(root / "data" / name, real);
    }

    const fs::path damaged = damage.file != nullptr ? root / damage.file : fs::path();
    std::string before;  // what the damaged file holds before the run
    switch (damage.damage) {
        case Damage::None:
            break;
        case Damage::Empty:
            writeFile(damaged, "");
            break;
        case Damage::Oversized:
            before = randomBytes(OversizedBytes, random);
            before[0] = static_cast<char>(damage.firstByte);
            writeFile(damaged, before);
            break;
        case Damage::RandomBytes:
            before = randomBytes(RandomFileBytes, random);
            writeFile(damaged, before);
            break;
        case Damage::Directory:
            fs::create_directory(damaged);
            break;
        case Damage::Fifo:
            fs::remove(damaged);
            ASSERT_EQ(mkfifo(damaged.c_str(), 0600), 0);
            break;
        case Damage::ReadOnly:
            before = std::string(1, static_cast<char>(damage.firstByte)) + "\x01\x02";
            writeFile(damaged, before);
            fs::permissions(damaged, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
        case Damage::Missing:
            fs::remove(damaged);
            break;
        case Damage::Truncated:
        case Damage::Garbage: {
            const std::string real = readFile(damaged);
            if (real.empty()) GTEST_SKIP() << "no " << damage.file << " in the source tree to damage";
            before =
                damage.damage == Damage::Truncated ? real.substr(0, real.size() / 2) : garbageLike(real, random);
            writeFile(damaged, before);
            break;
        }
        case Damage::NoChannels:
        case Damage::RateOfTwo: {
            before = realDataFile(damage.damage == Damage::NoChannels ? "ball.wav" : "complete.wav");
            if (before.size() < 28) GTEST_SKIP() << "no such sound in the source tree to damage";
            // The format chunk's channel count at bytes 22-23, its rate at 24-27.
            const std::size_t at = damage.damage == Damage::NoChannels ? 22 : 24;
            const std::string field =
                damage.damage == Damage::NoChannels ? std::string(2, '\0') : std::string("\x02\0\0\0", 4);
            before.replace(at, field.size(), field);
            writeFile(damaged, before);
            break;
        }
    }
    // Read-only stops nobody when the tests run as root: then the file is rewritten.
    const bool damagedWritable = damage.damage == Damage::ReadOnly && access(damaged.c_str(), W_OK) == 0;

    const StartUpResult run = startAndTerminate(root);
    EXPECT_TRUE(run.cameUp) << "the game never reached its progress file: start-up waited on something";
    EXPECT_EQ(run.exitStatus, 0)
        << "99: an address or leak report, 98: undefined behaviour, -1: a signal; output:\n"
        << run.output;

    // The progress file: created holding 0 where there was none, otherwise exactly as it was.
    const fs::path progress = root / ProgressFile;
    if (damage.file != nullptr && damaged == progress) {
        if (damage.damage == Damage::Directory) {
            EXPECT_TRUE(fs::is_directory(progress));
        } else if (damage.damage == Damage::Fifo) {
            EXPECT_TRUE(fs::is_fifo(progress));
        } else {
            EXPECT_EQ(readFile(progress), before) << "the progress file changed";
        }
    } else {
        EXPECT_EQ(readFile(progress), std::string(1, '\0'));
    }

    // The settings file: what was loaded, written back at shutdown.
    const fs::path settings = root / SettingsFile;
    ASSERT_FALSE(fs::is_fifo(settings)) << "reading it would wait for good";
    switch (damage.settingsAfter) {
        case SettingsStayDirectory:
            EXPECT_TRUE(fs::is_directory(settings));
            break;
        case SettingsFirstByte:
            if (damage.damage == Damage::ReadOnly && !damagedWritable) {
                EXPECT_EQ(readFile(settings), before) << "a settings file that cannot be written is left alone";
            } else {
                EXPECT_EQ(readFile(settings), before.substr(0, 1));
            }
            break;
        default:
            EXPECT_EQ(readFile(settings), std::string(1, static_cast<char>(damage.settingsAfter)));
            break;
    }

    // A damaged data file is only ever read.
    if (damage.damage == Damage::Truncated || damage.damage == Damage::Garbage ||
        damage.damage == Damage::NoChannels || damage.damage == Damage::RateOfTwo) {
        EXPECT_EQ(readFile(damaged), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileStartUp, testing::ValuesIn(DamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kulibrix::soak
