#pragma once
// Start-up, the main loop and shutdown.

#include <SDL/SDL.h>

namespace kulibrix {

// KULIBRIX_VERSION is the project's version, defined by the build.
constexpr const char* WindowCaption = "Kulibrix V" KULIBRIX_VERSION;
constexpr const char* GameVersion = KULIBRIX_VERSION;  // as --version tells it
constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 240;
constexpr int ScreenDepth = 16;

// Opens the audio device: 22050 Hz, signed 16-bit little-endian, stereo, 1024 frames a
// buffer. Returns 0 when it opened.
int openAudioDevice();

// The whole program; returns its exit status.
int runGame();

// Sets the 320x240x16 software video mode with its caption; null when it fails.
SDL_Surface* initVideo();

// Start-up up to the main loop: SDL, master volume, video mode, audio device, sounds,
// progress file, the gamepad when the player asked for one, the title screen and the
// tune. Null, with one line saying why, when SDL, a video driver and mode that show the
// game to a player, or the audio device cannot be had (the audio device's line on
// standard output, the others on standard error); SDL has then quit and the mixer has
// its own volume back, whatever signal arrived meanwhile.
SDL_Surface* startUp();

// One pass of the main loop, for a loop that something else paces (the browser's): hands
// every queued event on, reads the gamepad (when one is open), then draws one frame and
// flips it. False, with nothing drawn, once a quit request was among the events.
bool runMainLoopPass(SDL_Surface* screen);

// The desktop's main loop until a quit request: the same passes, but a frame whose
// picture did not change is not presented, and a pass that nothing paced waits for the
// rest of a refresh (frame_present.h, frame_pace.h).
void runMainLoop(SDL_Surface* screen);

// Shutdown: the active screen's pictures, the audio device, the progress file, the
// gamepad, SDL, then the mixer's own volume back and the settings file written.
void shutDown(SDL_Surface* screen);

}  // namespace kulibrix
