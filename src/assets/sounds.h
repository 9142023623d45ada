#pragma once
// The four sound effects and the tune: loaded once at start-up, never freed.

#include <SDL/SDL_mixer.h>

namespace kulibrix {

extern Mix_Chunk* BallSound;
extern Mix_Chunk* CompleteSound;
extern Mix_Chunk* TimesUpSound;
extern Mix_Chunk* MenuSelectSound;
extern Mix_Music* GameMusic;

// Loads the effects, then the tune, from data/. A file that is missing, cannot be
// read or is refused by the look before the mixer (sound_file_check.h) leaves its
// handle empty; the game then simply stays silent there.
void loadSounds();

// Plays a chunk once on the first free mixing channel; an empty chunk, or no free
// channel, plays nothing.
void playSound(Mix_Chunk* chunk);

// Starts the tune looping for ever.
void startMusic();

// Stops the tune if the mixer reports it playing, otherwise starts it from the beginning.
void toggleMusic();

}  // namespace kulibrix
