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

// The whole program; returns its exit status (a failed audio device exits at once).
int runGame();

// Sets the 320x240x16 software video mode with its caption; null when it fails.
SDL_Surface* initVideo();

// Runs passes of the main loop until a quit request has been seen with the event
// queue drained. Each pass hands every event on, then draws one frame.
void runMainLoop(SDL_Surface* screen);

}  // namespace kulibrix
