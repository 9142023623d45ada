// The effects and the tune in data/: they load through the mixer, the time-up warning
// carries and dies away, the tune mixes to clean stereo, loud and full enough, with its
// low end in the middle, and playback requests stay harmless when channels are busy,
// chunks are missing or the files are damaged.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "assets/sounds.h"
#include "shell/app.h"
#include "temp_dir.h"

// GCC names AddressSanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define KULIBRIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KULIBRIX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(KULIBRIX_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace kulibrix {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

constexpr int Rate = 22050;    // the rate openAudioDevice asks for
constexpr int FrameBytes = 4;  // 16-bit stereo, as the game opens the device
const fs::path SourceData = fs::path(KULIBRIX_SOURCE_DIR) / "data";

// The device is opened little-endian (AUDIO_S16LSB), so chunks and the disk driver's
// output hold little-endian samples whatever the machine's byte order.
std::vector<Sint16> littleEndianSamples(const void* data, std::size_t byteCount) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<Sint16> samples(byteCount / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<Sint16>(static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    }
    return samples;
}

std::vector<Sint16> samplesOf(const Mix_Chunk* chunk) { return littleEndianSamples(chunk->abuf, chunk->alen); }

// Opens the device as the game does and frees whatever loadSounds loaded afterwards,
// so that each test starts from empty handles.
class SoundTest : public ::testing::Test {
protected:
    void openAudio() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(openAudioDevice(), 0) << Mix_GetError();
        audioOpen_ = true;
    }

    // Frees the sounds while the mixer can still do so, then closes the device.
    void closeAudio() {
        if (!audioOpen_) return;
        Mix_HaltChannel(-1);
        for (Mix_Chunk** chunk : {&BallSound, &CompleteSound, &TimesUpSound, &MenuSelectSound}) {
            if (*chunk != nullptr) Mix_FreeChunk(*chunk);
            *chunk = nullptr;
        }
        if (GameMusic != nullptr) Mix_FreeMusic(GameMusic);
        GameMusic = nullptr;
        Mix_CloseAudio();
        audioOpen_ = false;
    }

    void TearDown() override {
        closeAudio();
        SDL_Quit();
    }

    // loadSounds with the project root as the working directory.
    void loadProjectSounds() {
        const fs::path previous = fs::current_path();
        fs::current_path(KULIBRIX_SOURCE_DIR);
        loadSounds();
        fs::current_path(previous);
    }

    static int playingChannels() { return Mix_Playing(-1); }

private:
    bool audioOpen_ = false;
};

struct EffectCase {
    const char* file;
    Mix_Chunk** chunk;
    double minSeconds;
    double maxSeconds;
};

constexpr EffectCase kEffects[] = {
    {"ball.wav", &BallSound, 0.15, 0.30},
    {"complete.wav", &CompleteSound, 0.8, 1.5},
    {"timesup.wav", &TimesUpSound, 0.7, 1.3},
    {"menusel.wav", &MenuSelectSound, 0.02, 0.10},
};

TEST_F(SoundTest, EveryFileInDataLoadsWithTheIntendedLengthAndLevel) {
    openAudio();
    loadProjectSounds();
    for (const EffectCase& effect : kEffects) {
        SCOPED_TRACE(effect.file);
        const Mix_Chunk* chunk = *effect.chunk;
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const double seconds = static_cast<double>(chunk->alen) / (Rate * FrameBytes);
        EXPECT_GE(seconds, effect.minSeconds);
        EXPECT_LE(seconds, effect.maxSeconds);
        int peak = 0;
        for (const Sint16 sample : samplesOf(chunk)) peak = std::max(peak, std::abs(int{sample}));
        EXPECT_GT(peak, 32767 / 5) << "too quiet to hear over the tune";
        EXPECT_LT(peak, 32767) << "clipped";
    }
    ASSERT_NE(GameMusic, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(GameMusic), MUS_MOD);
}

// ---- Loudness as the ear weighs it, and the low band where the bass and the kick sit.

// One filter section: y = b0 x + b1 x' + b2 x'' - a1 y' - a2 y''.
struct Section {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// s/(s+w) and w/(s+w) through the bilinear transform.
Section highPass(double hz) {
    const double k = 2.0 * Rate, w = 2 * std::numbers::pi * hz;
    return {k / (k + w), -k / (k + w), 0, (w - k) / (k + w), 0};
}
Section lowPass(double hz) {
    const double k = 2.0 * Rate, w = 2 * std::numbers::pi * hz;
    return {w / (k + w), w / (k + w), 0, (w - k) / (k + w), 0};
}
Section butterworthLowPass(double hz) {
    const double w = 2 * std::numbers::pi * hz / Rate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// The A-weighting curve: four zeros at 0 Hz; poles at 20.6 Hz and 12194 Hz, each twice,
// at 107.7 Hz and at 737.9 Hz. Its gain is left unscaled: only levels against each
// other are compared.
std::vector<Section> aWeighting() {
    return {highPass(20.6), highPass(20.6), highPass(107.7), highPass(737.9), lowPass(12194), lowPass(12194)};
}

Section butterworthHighPass(double hz) {
    const double w = 2 * std::numbers::pi * hz / Rate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// Below 150 Hz, with a fourth-order slope.
std::vector<Section> lowBand() { return {butterworthLowPass(150), butterworthLowPass(150)}; }

// From low to high (0 for no lower edge), with fourth-order slopes.
std::vector<Section> band(double low, double high) {
    std::vector<Section> filters{butterworthLowPass(high), butterworthLowPass(high)};
    if (low > 0) filters.insert(filters.end(), {butterworthHighPass(low), butterworthHighPass(low)});
    return filters;
}

// The K-weighting of EBU R 128 (ITU-R BS.1770) at the device's rate: a high shelf of
// +4 dB above about 1.7 kHz, then a high-pass at about 38 Hz, each drawn from its
// analogue prototype through the bilinear transform.
std::vector<Section> kWeighting() {
    const double shelfK = std::tan(std::numbers::pi * 1681.974450955533 / Rate), shelfQ = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    const double s0 = 1 + shelfK / shelfQ + shelfK * shelfK;
    const Section shelf{(vh + vb * shelfK / shelfQ + shelfK * shelfK) / s0, 2 * (shelfK * shelfK - vh) / s0,
                        (vh - vb * shelfK / shelfQ + shelfK * shelfK) / s0, 2 * (shelfK * shelfK - 1) / s0,
                        (1 - shelfK / shelfQ + shelfK * shelfK) / s0};
    const double passK = std::tan(std::numbers::pi * 38.13547087602444 / Rate), passQ = 0.5003270373238773;
    const double p0 = 1 + passK / passQ + passK * passK;
    const Section pass{1, -2, 1, 2 * (passK * passK - 1) / p0, (1 - passK / passQ + passK * passK) / p0};
    return {shelf, pass};
}

double decibels(double energyRatio) { return 10 * std::log10(energyRatio); }

// The A-weighted energy of the mean of both sides, or of one side when side is 0 (left)
// or 1 (right), in consecutive blocks of the given number of stereo frames, the
// filters running on from block to block.
constexpr int BothSides = -1;
std::vector<double> weightedBlocks(const Sint16* samples, std::size_t first, std::size_t frames, int side,
                                   std::size_t blockFrames) {
    std::vector<Section> filters = aWeighting();
    std::vector<double> blocks(frames / blockFrames);
    for (std::size_t frame = 0; frame < blocks.size() * blockFrames; ++frame) {
        const Sint16* at = samples + first + 2 * frame;
        double x = side == BothSides ? (at[0] + at[1]) / 2.0 : at[side];
        for (Section& filter : filters) x = filter(x);
        blocks[frame / blockFrames] += x * x;
    }
    return blocks;
}

// The sums of every run of `length` consecutive blocks.
std::vector<double> runningSums(const std::vector<double>& blocks, std::size_t length) {
    std::vector<double> sums;
    double sum = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        sum += blocks[i];
        if (i >= length) sum -= blocks[i - length];
        if (i + 1 >= length) sums.push_back(sum);
    }
    return sums;
}

// Integrated loudness in LUFS of the stereo frames from first on: K-weighted mean
// squares of both sides added, in blocks of 400 ms every 100 ms, gated at -70 LUFS
// and then at 10 LU below the mean of the blocks that pass.
double integratedLoudness(const Sint16* samples, std::size_t first, std::size_t frames) {
    constexpr std::size_t step = Rate / 10;
    std::vector<double> quarters(frames / step);
    for (int side = 0; side < 2; ++side) {
        std::vector<Section> filters = kWeighting();
        for (std::size_t frame = 0; frame < quarters.size() * step; ++frame) {
            double x = samples[first + 2 * frame + side] / 32768.0;
            for (Section& filter : filters) x = filter(x);
            quarters[frame / step] += x * x / (4 * step);
        }
    }
    const std::vector<double> blocks = runningSums(quarters, 4);
    auto loudness = [](double z) { return -0.691 + 10 * std::log10(z); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (const double z : blocks)
            if (loudness(z) > gate) sum += z, ++count;
        return count == 0 ? 0.0 : sum / count;
    };
    return loudness(gatedMean(loudness(gatedMean(-70)) - 10));
}

// Mean square after the filters of every second sample from first on: one side of the
// device's stereo.
double filteredEnergy(std::vector<Section> filters, const Sint16* samples, std::size_t first, std::size_t end) {
    double energy = 0;
    for (std::size_t i = first; i < end; i += 2) {
        double x = samples[i];
        for (Section& filter : filters) x = filter(x);
        energy += x * x;
    }
    return energy / static_cast<double>((end - first + 1) / 2);
}

// The time-up warning matters most: over its whole length it carries at least as much
// A-weighted energy as the ball pop, and its last note dies away: after the last 10 ms
// within 6 dB of the loudest, it runs on for at least 200 ms, falling in every 50 ms, to
// 30 dB below the loudest.
TEST_F(SoundTest, TheTimeUpWarningIsAsLoudAsTheBallPopAndDiesAway) {
    openAudio();
    loadProjectSounds();
    ASSERT_NE(BallSound, nullptr);
    ASSERT_NE(TimesUpSound, nullptr);
    const std::vector<Sint16> warning = samplesOf(TimesUpSound);
    const std::vector<Sint16> ball = samplesOf(BallSound);
    const double againstBall = decibels(filteredEnergy(aWeighting(), warning.data(), 0, warning.size()) /
                                        filteredEnergy(aWeighting(), ball.data(), 0, ball.size()));
    EXPECT_GE(againstBall, 0.0) << "the time-up warning is " << -againstBall << " dB(A) quieter than the ball pop";

    constexpr std::size_t window = Rate / 100 * 2;  // 10 ms of stereo samples
    std::vector<double> envelope;
    for (std::size_t i = 0; i + window <= warning.size(); i += window) {
        envelope.push_back(filteredEnergy({}, warning.data(), i, i + window));
    }
    const double loudest = *std::max_element(envelope.begin(), envelope.end());
    std::size_t lastLoud = envelope.size() - 1;
    while (envelope[lastLoud] < loudest / 4) --lastLoud;
    const std::size_t tailMs = (envelope.size() - 1 - lastLoud) * 10;
    ASSERT_GE(tailMs, 200u) << "the last note stops instead of dying away";
    double previous = loudest;
    for (std::size_t block = lastLoud + 1; block + 5 <= envelope.size(); block += 5) {
        double energy = 0;
        for (std::size_t i = block; i < block + 5; ++i) energy += envelope[i] / 5;
        EXPECT_LT(energy, previous) << "swells again " << (block - lastLoud - 1) * 10 << " ms into the fade";
        previous = energy;
    }
    EXPECT_LT(decibels(previous / loudest), -30.0) << "ends before it has faded";
}

// Sets environment variables for one test and puts the old values back, so that
// the tests after it in the same process get the dummy driver again.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
            setenv(name, value.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const Saved& s : saved_)
            s.present ? void(setenv(s.name, s.value.c_str(), 1)) : void(unsetenv(s.name));
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Saved {
        const char* name;
        bool present;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// The highest level two effects reach together, at whatever offset they start (a pop
// anywhere in the time-up sound, the time-up and the completion on one frame), the
// same effect twice included: the two highest positive samples added, or the two
// lowest negative ones.
int loudestPairOfEffects() {
    int highest[4] = {}, lowest[4] = {};
    const Mix_Chunk* const chunks[4] = {BallSound, CompleteSound, TimesUpSound, MenuSelectSound};
    for (int n = 0; n < 4; ++n) {
        for (const Sint16 sample : samplesOf(chunks[n])) {
            highest[n] = std::max(highest[n], int{sample});
            lowest[n] = std::min(lowest[n], int{sample});
        }
    }
    int loudest = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = a; b < 4; ++b)
            loudest = std::max({loudest, highest[a] + highest[b], -(lowest[a] + lowest[b])});
    return loudest;
}

// The tune as the player mixes it: the disk driver writes the device's output to a
// file, as fast as it can mix. Over one pass, neither side is near silence or
// clipped, any two effects played over its peak stay below -1 dBFS, the two sides
// are equally loud to the ear (within 1.5 dB A-weighted), and the low band is as
// strong on the left as on the right (within 3 dB): the bass and the kick play on
// opposite sides.
TEST_F(SoundTest, TuneMixesToAudibleUnclippedStereoWithItsLowEndInTheMiddle) {
    const ScopedWorkingDirectory scratch(false);
    const fs::path output = scratch.path() / "mixed.raw";
    const ScopedEnvironment disk{
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output.string()}, {"SDL_DISKAUDIODELAY", "0"}};
    openAudio();
    loadProjectSounds();
    ASSERT_NE(GameMusic, nullptr) << Mix_GetError();
    for (const EffectCase& effect : kEffects) ASSERT_NE(*effect.chunk, nullptr) << effect.file;
    const int loudestPair = loudestPairOfEffects();

    constexpr std::size_t analysedSamples = 9984 * Rate / 100 * 2;  // one pass (13 patterns of 7.68 s), both sides
    constexpr std::size_t queuedSamples = 2 * 1024 * 2;             // buffers mixed before the tune began
    const std::size_t startSample = fs::file_size(output) / 2;
    Mix_PlayMusic(GameMusic, -1);
    const Uint32 began = SDL_GetTicks();
    while (fs::file_size(output) / 2 < startSample + analysedSamples + 2 * queuedSamples &&
           SDL_GetTicks() - began < 60000) {
        SDL_Delay(20);
    }
    const std::vector<Sint16> blip = samplesOf(MenuSelectSound);
    closeAudio();  // the disk driver writes silence for as long as the device is open

    const std::string raw = readFile(output);
    const std::vector<Sint16> samples = littleEndianSamples(raw.data(), raw.size());
    std::size_t first = startSample > queuedSamples ? startSample - queuedSamples : 0;
    while (first + 1 < samples.size() && samples[first] == 0 && samples[first + 1] == 0) first += 2;
    ASSERT_LT(first + 1, samples.size()) << "the tune mixed to silence";
    ASSERT_GE(samples.size(), first + analysedSamples) << "the mixer fell behind";

    double lowBandEnergy[2] = {}, weightedEnergy[2] = {};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left" : "right");
        lowBandEnergy[side] = filteredEnergy(lowBand(), samples.data(), first + side, first + analysedSamples);
        weightedEnergy[side] = filteredEnergy(aWeighting(), samples.data(), first + side, first + analysedSamples);
        int peak = 0;
        double energy = 0;
        for (std::size_t i = first + side; i < first + analysedSamples; i += 2) {
            peak = std::max(peak, std::abs(int{samples[i]}));
            energy += double(samples[i]) * samples[i];
        }
        const double rms = std::sqrt(energy / (analysedSamples / 2));
        EXPECT_GT(rms, 600.0) << "next to silent";
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_LE(peak + loudestPair, 29204)
            << "two effects over the tune's peak reach -1 dBFS: " << loudestPair << " + " << peak;
    }
    const double louderRight = decibels(weightedEnergy[1] / weightedEnergy[0]);
    EXPECT_LT(std::abs(louderRight), 1.5) << "the tune leans " << louderRight << " dB(A) to the right";
    const double rightOverLeft = decibels(lowBandEnergy[1] / lowBandEnergy[0]);
    EXPECT_LT(std::abs(rightOverLeft), 3.0) << "the low band leans " << rightOverLeft << " dB to the right";

    // It is heard: as loud as broadcast programmes (EBU R 128), with a low end and a
    // presence band filled out around its middle: all below 250 Hz holds at least 3 dB
    // more than the 250-1000 Hz band, and 1-5 kHz is no more than 6 dB below it.
    const double lufs = integratedLoudness(samples.data(), first, analysedSamples / 2);
    EXPECT_GE(lufs, -23.0) << "integrated loudness " << lufs << " LUFS";
    EXPECT_LE(lufs, -18.0) << "integrated loudness " << lufs << " LUFS";
    auto bandEnergy = [&](double low, double high) {
        return filteredEnergy(band(low, high), samples.data(), first, first + analysedSamples) +
               filteredEnergy(band(low, high), samples.data(), first + 1, first + analysedSamples);
    };
    const double low = bandEnergy(0, 250), middle = bandEnergy(250, 1000), presence = bandEnergy(1000, 5000);
    EXPECT_GT(decibels(low / middle), 3.0) << "below 250 Hz against 250-1000 Hz";
    EXPECT_GT(decibels(presence / middle), -6.0) << "1-5 kHz against 250-1000 Hz";

    // Nor does any part of it lean: in every 7.5 s, a quarter second apart, the sides
    // stay within 3 dB(A) of each other, so on headphones the image holds still.
    constexpr std::size_t quarter = Rate / 4;
    const std::size_t frames = analysedSamples / 2;
    const std::vector<double> left = runningSums(weightedBlocks(samples.data(), first, frames, 0, quarter), 30);
    const std::vector<double> right = runningSums(weightedBlocks(samples.data(), first, frames, 1, quarter), 30);
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t k = 0; k < left.size(); ++k)
        ASSERT_LT(std::abs(decibels(right[k] / left[k])), 3.0)
            << "the 7.5 s from " << k / 4.0 << " s lean " << decibels(right[k] / left[k]) << " dB(A) to the right";

    // The menu blip stands clearly over the loudest stretch of the tune as long as
    // itself (hop a quarter of it).
    const std::size_t blipFrames = blip.size() / 2;
    const double blipEnergy = weightedBlocks(blip.data(), 0, blipFrames, 0, blipFrames).at(0);
    const std::vector<double> tune =
        runningSums(weightedBlocks(samples.data(), first, frames, BothSides, blipFrames / 4), 4);
    const double loudest = *std::max_element(tune.begin(), tune.end());
    EXPECT_GE(decibels(blipEnergy / loudest), 8.0) << "the menu blip is lost in the tune";
}

TEST_F(SoundTest, ToggleMusicStopsAPlayingTuneAndRestartsAStoppedOne) {
    openAudio();
    loadProjectSounds();
    ASSERT_NE(GameMusic, nullptr);
    ASSERT_FALSE(Mix_PlayingMusic());
    for (bool playingAfter : {true, false, true}) {
        toggleMusic();
        EXPECT_EQ(Mix_PlayingMusic() != 0, playingAfter);
    }
}

TEST_F(SoundTest, WithAllChannelsBusyAFurtherEffectIsDroppedAndTheOthersGoOn) {
    openAudio();
    loadProjectSounds();
    ASSERT_NE(CompleteSound, nullptr);
    ASSERT_NE(BallSound, nullptr);
    for (int i = 0; i < MIX_CHANNELS; ++i) playSound(CompleteSound);
    playSound(BallSound);
    for (int channel = 0; channel < MIX_CHANNELS; ++channel) {
        EXPECT_TRUE(Mix_Playing(channel)) << "channel " << channel;
        EXPECT_EQ(Mix_GetChunk(channel), CompleteSound) << "channel " << channel << " was taken over";
    }
}

TEST_F(SoundTest, PlayingAMissingChunkDoesNothing) {
    openAudio();
    playSound(nullptr);
    EXPECT_EQ(playingChannels(), 0);
}

// ---- A data directory whose files are missing or damaged.

struct DamagedData {
    const char* name;
    // Makes the bytes written in place of a real file; none: the files are missing.
    std::string (*make)(const std::string& real);
    // SDL_mixer itself loses the file stream of an empty module (Mix_LoadMUS does not
    // free it on that path): a library leak of one stream, not the game's.
    bool mixerLeaksStream = false;
};

std::string garbage(const std::string&) {
    std::string bytes(4096, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

std::string headerOnly(const std::string& real) { return real.substr(0, std::min<std::size_t>(real.size(), 48)); }
// A module keeps its header and patterns but loses its sample data; a WAV its last half.
std::string cutInHalf(const std::string& real) { return real.substr(0, real.size() / 2); }
std::string empty(const std::string&) { return {}; }

// A WAV whose data chunk claims far more bytes than follow; a module whose samples do.
std::string lyingLengths(const std::string& real) {
    std::string bytes = real.substr(0, std::min<std::size_t>(real.size(), 2048));
    if (bytes.compare(0, 4, "RIFF") == 0) {
        const std::size_t data = bytes.find("data");
        if (data != std::string::npos) bytes.replace(data + 4, 4, "\xF0\xFF\xFF\x7F", 4);
    } else {
        for (int sample = 0; sample < 31; ++sample) bytes.replace(20 + sample * 30 + 22, 2, "\xFF\xFF", 2);
    }
    return bytes;
}

constexpr DamagedData kDamage[] = {
    {"Missing", nullptr},     {"Empty", empty, true}, {"HeaderOnly", headerOnly},
    {"CutInHalf", cutInHalf}, {"Garbage", garbage},   {"LyingLengths", lyingLengths},
};

void PrintTo(const DamagedData& damage, std::ostream* os) { *os << damage.name; }

class DamagedDataTest : public SoundTest, public ::testing::WithParamInterface<DamagedData> {};

TEST_P(DamagedDataTest, LeavesEveryHandleEmptyOrPlayable) {
    const ScopedWorkingDirectory scratch;
    if (GetParam().make != nullptr) {
        for (const char* file : {"ball.wav", "complete.wav", "timesup.wav", "menusel.wav", "game.mod"}) {
            writeFile(scratch.path() / "data" / file, GetParam().make(readFile(SourceData / file)));
        }
    }
    openAudio();
#if defined(KULIBRIX_ADDRESS_SANITIZER)
    if (GetParam().mixerLeaksStream) __lsan_disable();
#endif
    loadSounds();
#if defined(KULIBRIX_ADDRESS_SANITIZER)
    if (GetParam().mixerLeaksStream) __lsan_enable();
#endif

    for (const Mix_Chunk* chunk : {BallSound, CompleteSound, TimesUpSound, MenuSelectSound}) {
        if (chunk != nullptr) {
            EXPECT_TRUE(chunk->alen == 0 || chunk->abuf != nullptr);
        }
    }
    for (Mix_Chunk* chunk : {BallSound, CompleteSound, TimesUpSound, MenuSelectSound}) playSound(chunk);
    toggleMusic();
    EXPECT_EQ(Mix_PlayingMusic() != 0, GameMusic != nullptr);
    SDL_Delay(300);  // let the audio thread mix whatever was accepted
    toggleMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
}

INSTANTIATE_TEST_SUITE_P(Sound, DamagedDataTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kulibrix
