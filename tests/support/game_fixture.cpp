#include "game_fixture.h"

#include "assets/sounds.h"
#include "persist/progress_file.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/frame_pace.h"
#include "shell/screen_machine.h"

namespace kulibrix::testing_support {

Uint32 fakeTicks = 0;
std::array<Uint8, SDLK_LAST> fakeHeldKeys{};
std::uint64_t fakeSteadyMicros = 0;

namespace {
Uint32 readFakeTicks() { return fakeTicks; }
Uint8* readFakeHeldKeys(int* count) {
    if (count != nullptr) *count = SDLK_LAST;
    return fakeHeldKeys.data();
}
std::uint64_t readFakeSteadyMicros() { return fakeSteadyMicros; }
void sleepOnFakeSteadyClock(std::uint64_t deadline) {
    if (deadline > fakeSteadyMicros) fakeSteadyMicros = deadline;
}
}  // namespace

void GameTest::SetUp() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    fake_mixer::reset();
    fakeTicks = 10000;
    releaseAllKeys();
    tickSource = readFakeTicks;
    keyStateSource = readFakeHeldKeys;
    fakeSteadyMicros = 1000000;
    frame_pace::steadyMicros = readFakeSteadyMicros;
    frame_pace::sleepUntilMicros = sleepOnFakeSteadyClock;
}

void GameTest::TearDown() {
    leaveScreen(screen);
    screenState = ScreenState::Boot;
    closeProgressFile();
    if (audioOpen_) {
        // Channels are halted before their chunks are freed, and the chunks are freed before the
        // device closes.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* effect : {BallSound, CompleteSound, TimesUpSound, MenuSelectSound}) Mix_FreeChunk(effect);
        Mix_CloseAudio();
    }
    BallSound = CompleteSound = TimesUpSound = MenuSelectSound = nullptr;
    GameMusic = nullptr;
    tickSource = SDL_GetTicks;
    keyStateSource = SDL_GetKeyState;
    SDL_Quit();
}

void GameTest::openRecordingAudio() {
    ASSERT_EQ(openAudioDevice(), 0) << Mix_GetError();
    audioOpen_ = true;
    // Bytes in 15 seconds of 16-bit stereo at 22050 frames a second: 1,323,000, so the four
    // effects share a buffer of 5,292,000.
    constexpr std::size_t quarterMinute = 22050 * 2 * 2 * 15;
    // Mix_QuickLoad_RAW does not copy the samples, so the chunks point into silence_, which must
    // not be resized or freed while they are in use.
    silence_.assign(4 * quarterMinute, 0);
    Mix_Chunk** effects[] = {&BallSound, &CompleteSound, &TimesUpSound, &MenuSelectSound};
    for (std::size_t i = 0; i < 4; ++i) {
        *effects[i] = Mix_QuickLoad_RAW(silence_.data() + i * quarterMinute, quarterMinute);
    }
}

int GameTest::requestsOf(Mix_Chunk* chunk) {
    int count = 0;
    for (int channel = 0; channel < MIX_CHANNELS; ++channel) {
        // Mix_GetChunk still returns the last chunk of a channel that has stopped, so the channel
        // must be playing as well.
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) ++count;
    }
    return count;
}

void GameTest::press(SDLKey key) { dispatchKey(screen, SDL_PRESSED, key); }
void GameTest::release(SDLKey key) { dispatchKey(screen, SDL_RELEASED, key); }

void GameTest::paintScreen(Uint32 rgb) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

Uint32 GameTest::pixelAt(int x, int y) const { return surfacePixel(screen, x, y); }

bool quitIsQueued() {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
    return quit;
}

Uint32 surfacePixel(SDL_Surface* surface, int x, int y) {
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    switch (surface->format->BytesPerPixel) {
        case 1:
            value = row[x];
            break;
        case 2:
            value = reinterpret_cast<const Uint16*>(row)[x];
            break;
        case 4:
            value = reinterpret_cast<const Uint32*>(row)[x];
            break;
        default:
            value = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
            break;
    }
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

}  // namespace kulibrix::testing_support
