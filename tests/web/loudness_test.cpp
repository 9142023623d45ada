// The master volume in the browser sets the mixer's own volume: the level's mapping,
// and the level applied once the audio device is open (on SDL's dummy audio driver).
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "persist/master_volume.h"
#include "shell/app.h"
#include "web/loudness.h"

namespace kulibrix::web {
namespace {

struct Mapping {
    int level;
    int volume;
};

TEST(LoudnessTest, MasterVolumeLevelsBecomeMixerVolumes) {
    constexpr Mapping Mappings[] = {
        {0, 0},
        {2, 3},
        {50, 64},
        {68, 87},
        {70, 90},
        {98, 125},
        {100, MIX_MAX_VOLUME},
        {-4, 0},                // below the range: silent
        {200, MIX_MAX_VOLUME},  // an edited settings byte above 100: full, never louder
    };
    for (const Mapping& mapping : Mappings) {
        EXPECT_EQ(mixerVolumeFor(mapping.level), mapping.volume) << "level " << mapping.level;
    }
}

class OpenedLoudnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0);
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(OpenedLoudnessTest, TheLevelWrittenBeforeTheDeviceOpensIsAppliedOnceItIs) {
    // Start-up applies the volume before the audio device is open, when the mixer has
    // no channels (in the browser, asking it then divides by zero and stops the page,
    // which the browser test would show): the level is kept for the open device.
    MasterVolume = 70;
    applyMasterVolume(MasterVolume);
    ASSERT_EQ(openAudioDevice(), 0) << SDL_GetError();
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME) << "opening the device gives full volume";
    applyLoudness();
    EXPECT_EQ(Mix_Volume(0, -1), 90);
    EXPECT_EQ(Mix_Volume(7, -1), 90);
    EXPECT_EQ(Mix_VolumeMusic(-1), 90);
}

TEST_F(OpenedLoudnessTest, TheVolumeKeysChangeTheMixersVolumeAtOnce) {
    ASSERT_EQ(openAudioDevice(), 0) << SDL_GetError();
    MasterVolume = 70;
    lowerMasterVolume();
    EXPECT_EQ(Mix_Volume(0, -1), 87);
    EXPECT_EQ(Mix_VolumeMusic(-1), 87);
    MasterVolume = 98;
    raiseMasterVolume();
    raiseMasterVolume();
    EXPECT_EQ(Mix_Volume(3, -1), MIX_MAX_VOLUME);
    MasterVolume = 2;
    lowerMasterVolume();
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

}  // namespace
}  // namespace kulibrix::web
