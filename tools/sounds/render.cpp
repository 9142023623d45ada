// Renders a module through the game's own player (SDL_mixer with libmikmod) into a
// raw file of signed 16-bit little-endian stereo frames at 22050 Hz, for listening
// and for measure.py. Build and run from the project root:
//   g++ -std=c++20 -O2 tools/sounds/render.cpp -o build/render $(pkg-config --cflags --libs sdl SDL_mixer)
//   build/render data/game.mod 120 /tmp/game.raw
// The disk driver mixes as fast as it can, so the render takes far less than its length.
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr int FrameBytes = 4;

long fileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MODULE SECONDS OUT.raw\n", argv[0]);
        return 2;
    }
    const std::string spool = std::string(argv[3]) + ".spool";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", spool.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(Rate, AUDIO_S16LSB, 2, 1024) != 0) {
        std::fprintf(stderr, "audio: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Music* music = Mix_LoadMUS(argv[1]);
    if (music == nullptr) {
        std::fprintf(stderr, "module: %s\n", Mix_GetError());
        return 1;
    }
    const long start = fileSize(spool);
    Mix_PlayMusic(music, -1);
    const long wanted = static_cast<long>(std::atof(argv[2]) * Rate) * FrameBytes;
    while (fileSize(spool) < start + wanted + Rate * FrameBytes) SDL_Delay(10);
    Mix_CloseAudio();
    SDL_Quit();

    // Drop the silence mixed before the tune started.
    std::ifstream in(spool, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    std::remove(spool.c_str());
    std::size_t first = 0;
    while (first + FrameBytes <= raw.size() && raw[first] == 0 && raw[first + 1] == 0 && raw[first + 2] == 0 &&
           raw[first + 3] == 0)
        first += FrameBytes;
    const std::size_t length = std::min<std::size_t>(wanted, raw.size() - first);
    std::ofstream(argv[3], std::ios::binary).write(raw.data() + first, static_cast<long>(length));
    std::printf("%s: %.2f s rendered\n", argv[3], static_cast<double>(length) / (Rate * FrameBytes));
    return 0;
}
