#pragma once
// Start-up, the main loop and shutdown.

#include <SDL/SDL.h>

namespace kulibrix {

constexpr const char* WindowCaption = "Kulibrix V0.2";
constexpr const char* GameVersion = "0.2";  // as --version tells it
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

// One pass of the main loop: hands every queued event on, reads the gamepad (when one
// is open), then draws one frame.
// False, with nothing drawn, once a quit request was among the events.
bool runMainLoopPass(SDL_Surface* screen);

// Passes of the main loop until a quit request.
void runMainLoop(SDL_Surface* screen);

// Shutdown: the active screen's pictures, the audio device, the progress file, the
// gamepad, SDL, then the mixer's own volume back and the settings file written.
void shutDown(SDL_Surface* screen);

}  // namespace kulibrix
