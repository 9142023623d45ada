// Developer tool: plays one level's move sequence through the play screen on SDL's
// dummy video driver and saves its frames as BMPs, for the level guide.
//   kulibrix_guide LEVEL_INDEX MOVES OUTPUT_DIRECTORY
// Writes first.bmp (the level's first frame) and frame_0000.bmp on, one every
// SampleFrames frames, and prints what the replay measured on one line:
//   level N limit S steps N markings N cleared_ms T samples N
// tools/guide/make_guide.py runs it for every level and assembles the pictures.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "level_replay.h"
#include "play/level_table.h"
#include "shell/app.h"
#include "shell/screen_machine.h"

namespace {

using namespace kulibrix;

constexpr int SampleFrames = 5;         // 85 ms of game time between saved frames
constexpr Uint32 BannerShownMs = 1400;  // the completion banner at the animation's end

std::string outputDirectory;
int samplesSaved = 0;
bool saveFailed = false;

void save(SDL_Surface* screen, const std::string& name) {
    const std::string file = outputDirectory + "/" + name + ".bmp";
    if (SDL_SaveBMP(screen, file.c_str()) != 0) saveFailed = true;
}

void saveSample(SDL_Surface* screen, int frameNumber) {
    if (frameNumber == 0) save(screen, "first");
    if (frameNumber % SampleFrames != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d", samplesSaved++);
    save(screen, name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LEVEL_INDEX MOVES OUTPUT_DIRECTORY\n", argv[0]);
        return EXIT_FAILURE;
    }
    const int index = std::atoi(argv[1]);
    if (index < 0 || index >= LevelCount) {
        std::fprintf(stderr, "%s: no level index %s (0 to %d)\n", argv[0], argv[1], LevelCount - 1);
        return EXIT_FAILURE;
    }
    outputDirectory = argv[3];
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return EXIT_FAILURE;
    SDL_Surface* screen = initVideo();
    if (screen == nullptr) return EXIT_FAILURE;

    const guide::ReplayRecord record = guide::replayLevel(screen, index, argv[2], BannerShownMs, saveSample);
    const int limit = LevelTable[static_cast<std::size_t>(index)].timeLimit;
    leaveScreen(screen);
    SDL_Quit();

    if (!record.failure.empty()) {
        std::fprintf(stderr, "level index %d: %s\n", index, record.failure.c_str());
        return EXIT_FAILURE;
    }
    if (saveFailed) {
        std::fprintf(stderr, "level index %d: could not write the frames to %s\n", index, argv[3]);
        return EXIT_FAILURE;
    }
    std::printf("level %d limit %d steps %d markings %d cleared_ms %u samples %d\n", index + 1, limit,
                record.steps, record.markings, static_cast<unsigned>(record.clearedMs), samplesSaved);
    return EXIT_SUCCESS;
}
