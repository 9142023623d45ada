#include "shell/app.h"

#include <SDL/SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/sounds.h"
#include "persist/master_volume.h"
#include "persist/progress_file.h"
#include "shell/clock.h"
#include "shell/frame_pace.h"
#include "shell/frame_present.h"
#include "shell/game_keys.h"
#include "shell/gamepad.h"
#include "shell/levels_option.h"
#include "shell/quit_signals.h"
#include "shell/screen_machine.h"
#include "shell/signal_hold.h"
#include "shell/video_driver.h"
#include "shell/video_start_watch.h"

namespace kulibrix {

namespace {

// The volume keys and the full-screen key (shell/game_keys.h) act in every screen,
// before the screen sees the same key.
void handleGlobalKey(SDL_Surface* screen, SDLKey symbol) {
    switch (symbol) {
        case keys::VolumeDown:
            lowerMasterVolume();
            break;
        case keys::VolumeUp:
            raiseMasterVolume();
            break;
        case keys::FullScreen:
            SDL_WM_ToggleFullScreen(screen);
            presentNextFrame();
            break;
        default:
            break;
    }
}

// A key goes first to the global keys (on key-down only), then to the active screen.
void handleKey(SDL_Surface* screen, Uint8 type, Uint8 state, SDLKey symbol) {
    if (type == SDL_KEYDOWN) handleGlobalKey(screen, symbol);
    dispatchKey(screen, state, symbol);
}

// A pad press is the press of its key, by the same way.
void handlePadKeys(SDL_Surface* screen, const gamepad::KeyEvents& keys) {
    for (const gamepad::KeyEvent& key : keys) {
        handleKey(screen, key.state == SDL_PRESSED ? SDL_KEYDOWN : SDL_KEYUP, key.state, key.symbol);
    }
}

// Hands one event on; returns true for a quit request.
bool handleEvent(SDL_Surface* screen, const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(screen, event.type, event.key.state, event.key.keysym.sym);
            return false;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
            handlePadKeys(screen, gamepad::keysOf(event));
            return false;
        case SDL_VIDEOEXPOSE:
        case SDL_VIDEORESIZE:
            presentNextFrame();
            return false;
        case SDL_ACTIVEEVENT:
            // Shown again or given the keyboard back; the pointer's coming and going is not.
            if (event.active.gain != 0 && (event.active.state & (SDL_APPACTIVE | SDL_APPINPUTFOCUS)) != 0) {
                presentNextFrame();
            }
            return false;
        case SDL_QUIT:
            return true;
        default:
            return false;
    }
}

// Every queued event, then the pad's state; false once a quit request was among them.
bool takeInput(SDL_Surface* screen) {
    // Events queued behind a quit request are still handled before the loop ends.
    queueQuitAfterSignal();
    SDL_Event event;
    bool quitRequested = false;
    while (SDL_PollEvent(&event)) {
        if (handleEvent(screen, event)) quitRequested = true;
    }
    if (quitRequested) return false;
    // The pad's state, for presses whose events the library did not hand over.
    handlePadKeys(screen, gamepad::readGamepad());
    return true;
}

// The flip of a drawn frame when its picture changed, and how long it took.
std::uint64_t presentTimed(SDL_Surface* screen) {
    const std::uint64_t start = frame_pace::steadyMicros();
    if (!presentFrame(screen)) return 0;
    return frame_pace::steadyMicros() - start;
}

}  // namespace

int openAudioDevice() {
    constexpr int AudioRate = 22050;
    constexpr Uint16 AudioFormat = AUDIO_S16LSB;
    constexpr int AudioChannels = 2;
    constexpr int AudioBufferFrames = 1024;
    return Mix_OpenAudio(AudioRate, AudioFormat, AudioChannels, AudioBufferFrames);
}

SDL_Surface* initVideo() {
    SDL_Surface* screen = SDL_SetVideoMode(ScreenWidth, ScreenHeight, ScreenDepth, SDL_SWSURFACE);
    SDL_WM_SetCaption(WindowCaption, WindowCaption);
    return screen;
}

bool runMainLoopPass(SDL_Surface* screen) {
    if (!takeInput(screen)) return false;
    drawScreen(screen);
    return true;
}

void runMainLoop(SDL_Surface* screen) {
    frame_pace::Pace pace;
    while (takeInput(screen)) {
        // In Boot nothing is drawn: straight back to the events, where a quit request waits.
        if (!drawActiveScreen(screen)) continue;
        // Every frame is drawn, since drawing advances play; an unchanged one is not
        // presented, and the loop still waits for the next refresh.
        frame_pace::waitForNextFrame(pace, presentTimed(screen));
    }
}

namespace {

// Why the video driver SDL landed on cannot show the game, or nothing when it can.
// Reading SDL_VIDEODRIVER tells a driver the player (or a test) asked for from one SDL
// fell back to.
std::string unseenDriverReason() {
    char driver[32] = "";
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) return "";
    switch (judgeVideoDriver(driver, std::getenv("SDL_VIDEODRIVER"))) {
        case DriverSight::TextOnly:
            return std::string("the video driver ") + driver + " draws text only; " + VideoDriverAdvice;
        case DriverSight::Unseen:
            return std::string("the video driver ") + driver + " shows the game to no one; " + VideoDriverAdvice;
        case DriverSight::Seen:
            break;
    }
    return "";
}

// The early exits of start-up: SDL quits first, which gives back the display or the
// terminal, and the mixer gets its own volume again; only then the reason is printed,
// where the player can see it. The settings file is not written.
SDL_Surface* abandonStartUp(std::FILE* stream, const char* saying, const std::string& reason) {
    holdSignalsUntilExit();
    SDL_Quit();
    restoreMixerVolume();
    std::fprintf(stream, "%s%s\n", saying, reason.c_str());
    return nullptr;
}

}  // namespace

SDL_Surface* startUp() {
    ignoreClosedPipes();
    catchQuitSignals();
    followContinues();
    watchVideoStart();
    const int initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    endVideoStartWatch();
    if (initialised < 0) return abandonStartUp(stderr, CannotShowGame, SDL_GetError());
    const std::string unseen = unseenDriverReason();
    if (!unseen.empty()) return abandonStartUp(stderr, CannotShowGame, unseen);
    SDL_ShowCursor(SDL_DISABLE);
    initMasterVolume();

    SDL_Surface* screen = initVideo();
    if (screen == nullptr) return abandonStartUp(stderr, CannotShowGame, SDL_GetError());
    if (openAudioDevice() != 0) return abandonStartUp(stdout, "Unable to initialize audio: ", SDL_GetError());
    loadSounds();
    if (prepareLevelsProgress() == 0) openProgressFile();
    gamepad::openGamepad();
    changeScreen(screen, 0);
    startMusic();
    return screen;
}

void shutDown(SDL_Surface* screen) {
    holdSignalsUntilExit();
    leaveScreen(screen);
    Mix_CloseAudio();
    closeProgressFile();
    gamepad::closeGamepad();
    SDL_Quit();
    shutdownMasterVolume();
}

int runGame() {
    SDL_Surface* screen = startUp();
    if (screen == nullptr) return EXIT_FAILURE;
    runMainLoop(screen);
    shutDown(screen);
    return EXIT_SUCCESS;
}

}  // namespace kulibrix
