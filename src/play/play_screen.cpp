#include "play/play_screen.h"

#include "assets/picture.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "play/level_set.h"
#include "play/play_context.h"
#include "shell/clock.h"
#include "shell/game_keys.h"
#include "shell/screen_machine.h"

namespace kulibrix {

PlayContext play{};

namespace play_screen {

namespace {

struct PictureSource {
    SDL_Surface* PlayPictures::*picture;
    const char* const* xpmLines;
};

// The order in which the pictures are made and freed.
constexpr PictureSource PictureOrder[] = {
    {&PlayPictures::playBackground, xpm::PlayBackground},
    {&PlayPictures::playerSheet, xpm::PlayerSheet},
    {&PlayPictures::tileSheet, xpm::TileSheet},
    {&PlayPictures::clockIcon, xpm::ClockIcon},
    {&PlayPictures::digitSheet, xpm::DigitSheet},
    {&PlayPictures::timeUpBanner, xpm::TimeUpBanner},
    {&PlayPictures::gameFinishedBanner, xpm::GameFinishedBanner},
    {&PlayPictures::levelDoneBanner, xpm::LevelDoneBanner},
};

// The level the last enter was asked for, so that SPACE can try again a level whose
// pictures could not be made.
int attemptedLevelIndex = 0;

}  // namespace

bool picturesReady() {
    for (const auto& source : PictureOrder) {
        if (play.pictures.*source.picture == nullptr) return false;
    }
    return true;
}

int enter(SDL_Surface* screen, int levelIndex) {
    attemptedLevelIndex = levelIndex;
    // Every picture is attempted, even after one has failed.
    for (const auto& source : PictureOrder) {
        play.pictures.*source.picture = makePicture(source.xpmLines);
    }
    if (!picturesReady() || levelIndex < 0 || levelIndex >= playedLevelCount()) {
        leave(screen);
        return 0;
    }
    play.levelStartTick = now();
    play.levelIndex = levelIndex;
    play.level = playedLevels()[static_cast<std::size_t>(levelIndex)];
    play.stepTick = 0;
    play.vanishTick = 0;
    play.timeUpTick = 0;
    play.levelDoneTick = 0;
    return -1;
}

int leave(SDL_Surface* /*screen*/) {
    for (const auto& source : PictureOrder) freePicture(play.pictures.*source.picture);
    return -1;
}

int key(SDL_Surface* screen, Uint8 pressed, SDLKey symbol) {
    if (pressed != SDL_PRESSED) return -1;
    switch (symbol) {
        case keys::Back:
            changeScreen(screen, BackToMenu);
            break;
        case keys::Restart:
            changeScreen(screen, picturesReady() ? play.level.levelNumber - 1 : attemptedLevelIndex);
            break;
        case keys::Music:
            toggleMusic();
            break;
        default:
            break;
    }
    return -1;
}

}  // namespace play_screen
}  // namespace kulibrix
