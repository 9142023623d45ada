// The effects and the tune in data/: they load through the mixer, the tune mixes to
// clean stereo, and playback requests stay harmless when channels are busy, chunks
// are missing or the files are damaged.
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
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "assets/sounds.h"
#include "shell/app.h"
#include "temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace kulibrix {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::ScopedWorkingDirectory;
using testing_support::writeFile;

constexpr int Rate = 22050;  // the rate openAudioDevice asks for
constexpr int FrameBytes = 4;  // 16-bit stereo, as the game opens the device
const fs::path SourceData = fs::path(KULIBRIX_SOURCE_DIR) / "data";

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
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        int peak = 0;
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
        EXPECT_GT(peak, 32767 / 5) << "too quiet to hear over the tune";
        EXPECT_LT(peak, 32767) << "clipped";
    }
    ASSERT_NE(GameMusic, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(GameMusic), MUS_MOD);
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
        for (const Saved& s : saved_) s.present ? void(setenv(s.name, s.value.c_str(), 1)) : void(unsetenv(s.name));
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

// The tune as the player mixes it: the disk driver writes the device's output to a
// file, as fast as it can mix.
TEST_F(SoundTest, TuneMixesToAudibleUnclippedStereo) {
    const ScopedWorkingDirectory scratch(false);
    const fs::path output = scratch.path() / "mixed.raw";
    const ScopedEnvironment disk{
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output.string()}, {"SDL_DISKAUDIODELAY", "0"}};
    openAudio();
    GameMusic = Mix_LoadMUS((SourceData / "game.mod").c_str());
    ASSERT_NE(GameMusic, nullptr) << Mix_GetError();

    constexpr std::size_t analysedSamples = 4 * Rate * 2;  // four seconds, both sides
    constexpr std::size_t queuedSamples = 2 * 1024 * 2;    // buffers mixed before the tune began
    const std::size_t startSample = fs::file_size(output) / 2;
    Mix_PlayMusic(GameMusic, -1);
    const Uint32 began = SDL_GetTicks();
    while (fs::file_size(output) / 2 < startSample + analysedSamples + 2 * queuedSamples &&
           SDL_GetTicks() - began < 60000) {
        SDL_Delay(20);
    }
    closeAudio();  // the disk driver writes silence for as long as the device is open

    const std::string raw = readFile(output);
    std::vector<Sint16> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    std::size_t first = startSample > queuedSamples ? startSample - queuedSamples : 0;
    while (first + 1 < samples.size() && samples[first] == 0 && samples[first + 1] == 0) first += 2;
    ASSERT_LT(first + 1, samples.size()) << "the tune mixed to silence";
    ASSERT_GE(samples.size(), first + analysedSamples) << "the mixer fell behind";

    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left" : "right");
        int peak = 0;
        double energy = 0;
        for (std::size_t i = first + side; i < first + analysedSamples; i += 2) {
            peak = std::max(peak, std::abs(int{samples[i]}));
            energy += double(samples[i]) * samples[i];
        }
        const double rms = std::sqrt(energy / (analysedSamples / 2));
        EXPECT_GT(rms, 600.0) << "next to silent";
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_LT(peak, 32768 / 2) << "leaves too little room for the effects played over it";
    }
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
    {"Missing", nullptr},
    {"Empty", empty, true},
    {"HeaderOnly", headerOnly},
    {"CutInHalf", cutInHalf},
    {"Garbage", garbage},
    {"LyingLengths", lyingLengths},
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
#if defined(__SANITIZE_ADDRESS__)
    if (GetParam().mixerLeaksStream) __lsan_disable();
#endif
    loadSounds();
#if defined(__SANITIZE_ADDRESS__)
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
