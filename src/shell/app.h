#pragma once
// Start-up, the main loop and shutdown.

#include <SDL/SDL.h>

namespace kulibrix {

constexpr const char* WindowCaption = "Kulibrix V0.2";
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
// The end of the game: the screen left, audio closed, the progress file, the gamepad and
// SDL shut down, then the mixer given its own volume back and the volume saved, with
// every signal held from the start of it.
SDL_Surface* startUp();

// One pass of the main loop: hands every queued event on, reads the gamepad (when one
// is open), then draws one frame.
// False, with nothing drawn, once a quit request was among the events.
bool runMainLoopPass(SDL_Surface* screen);

// Passes of the main loop until a quit request.
void runMainLoop(SDL_Surface* screen);

// The end of the game: the screen left, audio closed, the progress file, the gamepad and
// SDL shut down, then the mixer given its own volume back and the volume saved, with
// every signal held from the start of it.
void shutDown(SDL_Surface* screen);

}  // namespace kulibrix
