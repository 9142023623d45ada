#pragma once
// A headless game for one test: SDL on the dummy drivers, the 320x240x16 screen, a
// fresh working directory, a clock and held keys that the test sets, and the
// recording mixer device.

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fake_oss_mixer.h"
#include "temp_dir.h"

namespace kulibrix::testing_support {

// The clock and the keyboard that the game reads while a GameTest runs.
extern Uint32 fakeTicks;
extern std::array<Uint8, SDLK_LAST> fakeHeldKeys;
// The frame cap's steady clock, in microseconds: it stands still but for the cap's
// sleeps, which move it on to their deadline at once, so a test never sleeps.
extern std::uint64_t fakeSteadyMicros;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the audio device and puts in four effects of a minute of silence, so
    // that a channel stays busy with each request for the whole test.
    void openRecordingAudio();
    // How many mixing channels play this chunk now: the requests made since audio opened.
    static int requestsOf(Mix_Chunk* chunk);

    static void holdKey(SDLKey key) { fakeHeldKeys[key] = 1; }
    static void releaseKey(SDLKey key) { fakeHeldKeys[key] = 0; }
    static void releaseAllKeys() { fakeHeldKeys.fill(0); }

    // One key event through the screen machine, as the main loop delivers it.
    void press(SDLKey key);
    void release(SDLKey key);

    // Fills the screen with a colour no picture uses, to see what a frame drew.
    void paintScreen(Uint32 rgb = 0xFF00FF);
    Uint32 pixelAt(int x, int y) const;  // as 0xRRGGBB

    ScopedWorkingDirectory workingDirectory;
    SDL_Surface* screen = nullptr;

private:
    std::vector<Uint8> silence_;
    bool audioOpen_ = false;
};

// Takes every queued event and says whether a quit request was among them.
bool quitIsQueued();

// The colour of pixel (x, y) of a surface of any depth, as 0xRRGGBB.
Uint32 surfacePixel(SDL_Surface* surface, int x, int y);

}  // namespace kulibrix::testing_support
