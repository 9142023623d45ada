#pragma once
// The play screen: one level at a time, frame by frame.

#include <SDL/SDL.h>

namespace kulibrix::play_screen {

// Makes the eight pictures and loads level levelIndex (0 to LevelCount - 1) with its timer started.
int enter(SDL_Surface* screen, int levelIndex);
int leave(SDL_Surface* screen);
// ESC gives up, SPACE restarts the level, RETURN switches the tune; key-down only.
int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol);
// One frame of play and its drawing; 0 when the frame stopped at a failed blit.
int draw(SDL_Surface* screen);

// True while the screen holds all eight of its pictures.
bool picturesReady();

}  // namespace kulibrix::play_screen
