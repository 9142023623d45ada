// The desktop icons in packaging/icons: each fills its box, the 48-pixel one as much as
// the others (drawn to its size, not the 32-pixel one with an empty border), and the
// 16-pixel one is a scene of several sprites, not a single ball.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kulibrix {
namespace {

struct Icon {
    int size = 0;
    std::vector<bool> opaque;  // row by row

    double share() const {
        int count = 0;
        for (const bool o : opaque) count += o;
        return static_cast<double>(count) / static_cast<double>(opaque.size());
    }
};

Icon loadIcon(int size) {
    const std::string path = std::string(KULIBRIX_SOURCE_DIR) + "/packaging/icons/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/kulibrix.png";
    Icon icon;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        ADD_FAILURE() << path << ": " << IMG_GetError();
        return icon;
    }
    SDL_PixelFormat rgba{};
    rgba.BitsPerPixel = 32;
    rgba.BytesPerPixel = 4;
    rgba.Amask = 0xFF000000;
    rgba.Rmask = 0x000000FF;
    rgba.Gmask = 0x0000FF00;
    rgba.Bmask = 0x00FF0000;
    rgba.Ashift = 24;
    rgba.Gshift = 8;
    rgba.Bshift = 16;
    SDL_Surface* pixels = SDL_ConvertSurface(loaded, &rgba, SDL_SWSURFACE);
    SDL_FreeSurface(loaded);
    if (pixels == nullptr) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return icon;
    }
    EXPECT_EQ(pixels->w, size) << path;
    EXPECT_EQ(pixels->h, size) << path;
    icon.size = pixels->w;
    for (int y = 0; y < pixels->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < pixels->w; ++x) icon.opaque.push_back((row[x] >> 24) != 0);
    }
    SDL_FreeSurface(pixels);
    return icon;
}

// The number of separate opaque shapes, neighbours along a side counting as one.
int shapes(const Icon& icon) {
    std::vector<bool> left = icon.opaque;
    int count = 0;
    for (std::size_t start = 0; start < left.size(); ++start) {
        if (!left[start]) continue;
        ++count;
        std::vector<std::size_t> todo{start};
        left[start] = false;
        while (!todo.empty()) {
            const std::size_t at = todo.back();
            todo.pop_back();
            const int x = static_cast<int>(at) % icon.size, y = static_cast<int>(at) / icon.size;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                if (x + dx < 0 || x + dx >= icon.size || y + dy < 0 || y + dy >= icon.size) continue;
                const std::size_t next = static_cast<std::size_t>((y + dy) * icon.size + x + dx);
                if (left[next]) {
                    left[next] = false;
                    todo.push_back(next);
                }
            }
        }
    }
    return count;
}

TEST(DesktopIcons, FillTheirBoxAtEverySize) {
    const Icon reference = loadIcon(32);
    ASSERT_FALSE(reference.opaque.empty());
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const Icon icon = loadIcon(size);
        ASSERT_FALSE(icon.opaque.empty()) << size;
        EXPECT_GE(icon.share(), 0.45) << size << " px";
        EXPECT_LE(std::abs(icon.share() - reference.share()), 0.10) << size << " px against 32 px";
    }
    EXPECT_GE(shapes(loadIcon(16)), 3) << "the 16 px icon shows a scene, not one ball";
}

}  // namespace
}  // namespace kulibrix
