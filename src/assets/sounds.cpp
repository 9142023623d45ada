#include "assets/sounds.h"

#include "assets/sound_file_check.h"

namespace kulibrix {

Mix_Chunk* BallSound = nullptr;
Mix_Chunk* CompleteSound = nullptr;
Mix_Chunk* TimesUpSound = nullptr;
Mix_Chunk* MenuSelectSound = nullptr;
Mix_Music* GameMusic = nullptr;

namespace {

Mix_Chunk* loadEffect(const char* file) {
    if (!soundFileAccepted(file, SoundKind::Effect)) return nullptr;
    // The last argument hands the stream to the mixer, which closes it after loading.
    return Mix_LoadWAV_RW(SDL_RWFromFile(file, "rb"), 1);
}

}  // namespace

void loadSounds() {
    BallSound = loadEffect("data/ball.wav");
    CompleteSound = loadEffect("data/complete.wav");
    TimesUpSound = loadEffect("data/timesup.wav");
    MenuSelectSound = loadEffect("data/menusel.wav");
    if (soundFileAccepted("data/game.mod", SoundKind::Tune)) GameMusic = Mix_LoadMUS("data/game.mod");
}

void playSound(Mix_Chunk* chunk) {
    // The mixer refuses an empty chunk by itself; the check keeps its error text clean.
    if (chunk != nullptr) Mix_PlayChannel(-1, chunk, 0);
}

void startMusic() {
    if (GameMusic != nullptr) Mix_PlayMusic(GameMusic, -1);
}

void toggleMusic() {
    if (Mix_PlayingMusic()) {
        Mix_HaltMusic();
    } else {
        startMusic();
    }
}

}  // namespace kulibrix
