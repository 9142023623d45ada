// The desktop icons in packaging/icons: each fills its box, the 48-pixel one as much as
// the others (drawn to its size, not the 32-pixel one with an empty border); each is
// one figure whose outline reads on a light panel and on a dark one; and each is drawn
// for its size, not another size enlarged or reduced.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kulibrix {
namespace {

struct Icon {
    int size = 0;
    std::vector<bool> opaque;                // row by row
    std::vector<std::array<int, 3>> colour;  // row by row, 0 to 255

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
        for (int x = 0; x < pixels->w; ++x) {
            icon.opaque.push_back((row[x] >> 24) != 0);
            icon.colour.push_back({static_cast<int>(row[x] & 0xFF), static_cast<int>((row[x] >> 8) & 0xFF),
                                   static_cast<int>((row[x] >> 16) & 0xFF)});
        }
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

double linear(int channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int encoded(double linearValue) {
    const double v =
        linearValue <= 0.0031308 ? linearValue * 12.92 : 1.055 * std::pow(linearValue, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(v * 255));
}

double luminance(const std::array<int, 3>& rgb) {
    return 0.2126729 * linear(rgb[0]) + 0.7151522 * linear(rgb[1]) + 0.0721750 * linear(rgb[2]);
}

// The share of the outline's pixels (opaque, with a clear pixel or the edge beside
// them) that stand 3:1 off a panel of the given colour.
double outlineReading(const Icon& icon, const std::array<int, 3>& panel) {
    auto clear = [&](int x, int y) {
        return x < 0 || x >= icon.size || y < 0 || y >= icon.size || !icon.opaque[y * icon.size + x];
    };
    const double back = luminance(panel) + 0.05;
    int outline = 0, reading = 0;
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            if (clear(x, y) || !(clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)))
                continue;
            const double front = luminance(icon.colour[y * icon.size + x]) + 0.05;
            ++outline;
            reading += std::max(front, back) / std::min(front, back) >= 3.0;
        }
    }
    return outline == 0 ? 0.0 : static_cast<double>(reading) / outline;
}

// The share of the icon's aligned `block` x `block` squares that are not one colour:
// none for an icon that is a smaller one enlarged pixel for pixel by that factor.
double unevenBlocks(const Icon& icon, int block) {
    int blocks = 0, uneven = 0;
    for (int top = 0; top + block <= icon.size; top += block) {
        for (int left = 0; left + block <= icon.size; left += block) {
            const std::size_t first = static_cast<std::size_t>(top * icon.size + left);
            bool even = true;
            for (int y = top; y < top + block; ++y)
                for (int x = left; x < left + block; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y * icon.size + x);
                    even = even && icon.opaque[at] == icon.opaque[first] &&
                           (!icon.opaque[at] || icon.colour[at] == icon.colour[first]);
                }
            ++blocks;
            uneven += !even;
        }
    }
    return static_cast<double>(uneven) / blocks;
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
}

// One figure, at most two separate shapes, whose outline reads on the light and the
// dark panels of desktops and menus.
TEST(DesktopIcons, AreOneFigureThatReadsOnLightAndDarkPanels) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const Icon icon = loadIcon(size);
        ASSERT_FALSE(icon.opaque.empty());
        EXPECT_LE(shapes(icon), 2);
        EXPECT_GE(outlineReading(icon, {0xF0, 0xF0, 0xF0}), 0.90) << "on a light panel";
        EXPECT_GE(outlineReading(icon, {0x20, 0x24, 0x28}), 0.90) << "on a dark panel";
    }
}

// Every size is drawn for itself: none is a smaller one enlarged by a whole factor
// (which leaves every aligned square of that factor one colour), and the 16 px icon
// is not the 32 px one reduced: where the 32 px one has detail (a 2x2 square partly
// clear, or of colours more than 32 apart), the 16 px one's pixel is mostly not that
// square's mean.
TEST(DesktopIcons, AreDrawnForTheirSize) {
    const std::pair<int, int> enlargements[] = {{32, 2}, {48, 2}, {48, 3}, {64, 2}, {128, 2}, {256, 2}};
    for (const auto& [size, factor] : enlargements)
        EXPECT_GE(unevenBlocks(loadIcon(size), factor), 0.10) << size << " px enlarged " << factor << " times";

    const Icon small = loadIcon(16), large = loadIcon(32);
    ASSERT_FALSE(small.opaque.empty());
    ASSERT_FALSE(large.opaque.empty());
    int detailed = 0, alike = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::array<double, 3> sum{};  // in linear light
            std::array<int, 3> low{255, 255, 255}, high{};
            int opaque = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::size_t at = static_cast<std::size_t>((2 * y + dy) * 32 + 2 * x + dx);
                    if (!large.opaque[at]) continue;
                    ++opaque;
                    for (int i = 0; i < 3; ++i) {
                        sum[i] += linear(large.colour[at][i]);
                        low[i] = std::min(low[i], large.colour[at][i]);
                        high[i] = std::max(high[i], large.colour[at][i]);
                    }
                }
            bool detail = opaque % 4 != 0;
            for (int i = 0; i < 3; ++i) detail = detail || high[i] - low[i] > 32;
            if (!detail) continue;
            ++detailed;
            const std::size_t at = static_cast<std::size_t>(y * 16 + x);
            if (!small.opaque[at] || opaque == 0) {
                alike += small.opaque[at] == (opaque != 0);
                continue;
            }
            bool near = true;
            for (int i = 0; i < 3; ++i)
                near = near && std::abs(small.colour[at][i] - encoded(sum[i] / opaque)) <= 16;
            alike += near;
        }
    }
    ASSERT_GT(detailed, 0);
    EXPECT_LT(alike, detailed / 2) << alike << " of " << detailed
                                   << " detailed pixels of the 16 px icon match the 32 px one reduced";
}

}  // namespace
}  // namespace kulibrix
