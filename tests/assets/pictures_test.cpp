// The built-in pictures: the exact text form the XPM reader needs, the surfaces it
// makes from them, and the transparency and overlay rules the screens rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/picture.h"
#include "assets/pictures.h"

namespace kulibrix {
namespace {

// What a picture's header must say, held apart from the picture itself, so that a redrawn picture
// of another size fails here first.
struct PictureCase {
    const char* name;
    const char* const* lines;
    int width;
    int height;
    int charsPerPixel;
    bool transparent;  // has pixels of the "None" colour
};

constexpr PictureCase kPictures[] = {
    {"TitlePicture", xpm::TitlePicture, 320, 240, 2, false},
    {"MenuBackground", xpm::MenuBackground, 320, 240, 2, false},
    {"MenuHighlightSheet", xpm::MenuHighlightSheet, 195, 121, 2, false},
    {"CreditsPicture", xpm::CreditsPicture, 320, 240, 2, false},
    {"PlayBackground", xpm::PlayBackground, 320, 240, 2, false},
    {"TileSheet", xpm::TileSheet, 224, 16, 2, true},
    {"PlayerSheet", xpm::PlayerSheet, 64, 16, 2, true},
    {"ClockIcon", xpm::ClockIcon, 29, 29, 2, true},
    {"DigitSheet", xpm::DigitSheet, 160, 24, 1, true},
    {"TimeUpBanner", xpm::TimeUpBanner, 120, 50, 2, true},
    {"LevelDoneBanner", xpm::LevelDoneBanner, 140, 70, 2, true},
    {"GameFinishedBanner", xpm::GameFinishedBanner, 140, 70, 2, true},
};

// Owns a decoded picture for the length of one test.
struct Decoded {
    // The surface is null when decoding fails, so a test asserts on it before calling the
    // accessors below, which dereference it unchecked.
    explicit Decoded(const char* const* lines) : surface(makePicture(lines)) {}
    ~Decoded() { freePicture(surface); }
    // A copy would free the same surface a second time.
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    int index(int x, int y) const { return static_cast<const Uint8*>(surface->pixels)[y * surface->pitch + x]; }
    SDL_Color colour(int x, int y) const { return surface->format->palette->colors[index(x, y)]; }
    bool transparent(int x, int y) const { return index(x, y) == 0; }

    SDL_Surface* surface;
};

// GoogleTest finds this by argument-dependent lookup and names the picture in its messages instead
// of dumping the struct's bytes.
void PrintTo(const PictureCase& p, std::ostream* os) { *os << p.name; }

// The cast matters because std::isdigit is undefined for a negative char.
bool isHexDigitUpper(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); }

class PictureForm : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureForm, ArrayHasTheExactTextForm) {
    const PictureCase& p = GetParam();
    int width = 0, height = 0, colours = 0, cpp = 0;
    char rest = 0;
    ASSERT_EQ(std::sscanf(p.lines[0], "%d %d %d %d%c", &width, &height, &colours, &cpp, &rest), 4);
    EXPECT_EQ(std::string(p.lines[0]), std::to_string(width) + ' ' + std::to_string(height) + ' ' +
                                           std::to_string(colours) + ' ' + std::to_string(cpp));
    EXPECT_EQ(width, p.width);
    EXPECT_EQ(height, p.height);
    EXPECT_EQ(cpp, p.charsPerPixel);
    ASSERT_GE(colours, 1);
    ASSERT_LE(colours, 256);

    EXPECT_EQ(std::string(p.lines[1]), std::string(cpp, ' ') + "\tc None");
    std::set<std::string> keys{std::string(cpp, ' ')};
    for (int i = 2; i <= colours; ++i) {
        const std::string_view line = p.lines[i];
        ASSERT_EQ(line.size(), static_cast<size_t>(cpp) + 10) << p.name << " colour line " << i;
        const std::string key(line.substr(0, cpp));
        EXPECT_TRUE(keys.insert(key).second) << p.name << " key twice: '" << key << "'";
        EXPECT_EQ(line.substr(cpp, 4), "\tc #") << p.name << " colour line " << i;
        for (const char c : line.substr(cpp + 4)) EXPECT_TRUE(isHexDigitUpper(c)) << p.name << ": " << line;
        for (const char c : key) EXPECT_TRUE(std::isgraph(static_cast<unsigned char>(c)) && c != '"' && c != '\\');
    }
    for (int row = 0; row < height; ++row) {
        const std::string_view line = p.lines[1 + colours + row];
        ASSERT_EQ(line.size(), static_cast<size_t>(width * cpp)) << p.name << " row " << row;
        for (int x = 0; x < width; ++x)
            ASSERT_TRUE(keys.count(std::string(line.substr(x * cpp, cpp))))
                << p.name << " undefined key at (" << x << ", " << row << ")";
    }
}

TEST_P(PictureForm, DecodesToAnEightBitSurfaceKeyedOnIndexZero) {
    const PictureCase& p = GetParam();
    const Decoded picture(p.lines);
    ASSERT_NE(picture.surface, nullptr) << SDL_GetError();
    EXPECT_EQ(picture.surface->w, p.width);
    EXPECT_EQ(picture.surface->h, p.height);
    // Asserted, not just expected, because index() reads one byte per pixel and would misread any
    // other depth.
    ASSERT_EQ(picture.surface->format->BitsPerPixel, 8);
    EXPECT_TRUE(picture.surface->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(picture.surface->format->colorkey, 0u);

    int transparentPixels = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) transparentPixels += picture.transparent(x, y);
    // A sprite needs both kinds of pixel: none clear would draw a solid box, and none opaque would
    // draw nothing.
    if (p.transparent) {
        EXPECT_GT(transparentPixels, 0) << p.name;
        EXPECT_LT(transparentPixels, p.width * p.height) << p.name;
    } else {
        EXPECT_EQ(transparentPixels, 0) << p.name;
    }
}

// On the 16-bit screen a channel keeps its top bits, and reading it back repeats them
// into the low bits; a palette colour of that form is shown exactly as drawn.
TEST_P(PictureForm, EveryColourIsShownExactlyAndApartOnTheSixteenBitScreen) {
    const PictureCase& p = GetParam();
    int colours = 0;
    std::sscanf(p.lines[0], "%*d %*d %d", &colours);
    std::set<unsigned> seen;
    for (int i = 2; i <= colours; ++i) {
        const std::string hex(p.lines[i] + p.charsPerPixel + 4);
        const unsigned rgb = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        const unsigned r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        EXPECT_TRUE(r == ((r >> 3) << 3 | r >> 5) && g == ((g >> 2) << 2 | g >> 6) &&
                    b == ((b >> 3) << 3 | b >> 5))
            << p.name << ": " << p.lines[i];
        EXPECT_TRUE(seen.insert(rgb).second) << p.name << " has its colour twice: " << p.lines[i];
    }
}

// The picture's name becomes part of the test's name, so names in the table must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureForm, testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// Areas that must draw nothing, and pixels that must draw, in the sprite-like pictures.
struct Region {
    // The rectangle is in the sheet's own pixels, and the whole of it must be of one kind, clear
    // or opaque.
    const char* what;
    const char* const* lines;
    int x, y, w, h;
    bool transparent;
};

// Tiles and robot frames are T pixels square and lie side by side, so number n starts at x = n *
// T: tiles 11 to 13 cover x 176 to 223, the sheet's right end.
constexpr int T = 16;
constexpr Region kRegions[] = {
    {"tiles 11 to 13", xpm::TileSheet, 11 * T, 0, 3 * T, T, true},
    {"tile 1 is a full block", xpm::TileSheet, 1 * T, 0, T, T, false},
    {"tile 0 bevelled top-left", xpm::TileSheet, 0 * T, 0, 1, 1, true},
    {"tile 0 other corners", xpm::TileSheet, 0 * T + 15, 15, 1, 1, false},
    {"tile 2 bevelled top-right", xpm::TileSheet, 2 * T + 15, 0, 1, 1, true},
    {"tile 2 other corners", xpm::TileSheet, 2 * T, 15, 1, 1, false},
    {"tile 3 bevelled bottom-right", xpm::TileSheet, 3 * T + 15, 15, 1, 1, true},
    {"tile 3 other corners", xpm::TileSheet, 3 * T, 0, 1, 1, false},
    {"tile 4 bevelled bottom-left", xpm::TileSheet, 4 * T, 15, 1, 1, true},
    {"tile 4 other corners", xpm::TileSheet, 4 * T + 15, 0, 1, 1, false},
    {"wall centres", xpm::TileSheet, 4, 4, 8, 8, false},
    {"robot centre, frame 0", xpm::PlayerSheet, 6, 6, 4, 4, false},
    {"robot centre, frame 3", xpm::PlayerSheet, 3 * T + 6, 6, 4, 4, false},
    {"robot corner, frame 0", xpm::PlayerSheet, 0, 0, 1, 1, true},
    {"clock corner top-left", xpm::ClockIcon, 0, 0, 2, 2, true},
    {"clock corner bottom-right", xpm::ClockIcon, 27, 27, 2, 2, true},
    {"clock centre", xpm::ClockIcon, 12, 12, 5, 5, false},
    {"banner top row", xpm::GameFinishedBanner, 0, 0, 140, 1, true},
    {"banner left margin", xpm::GameFinishedBanner, 0, 0, 2, 70, true},
    {"banner right margin", xpm::GameFinishedBanner, 138, 0, 2, 70, true},
    {"banner middle", xpm::GameFinishedBanner, 20, 20, 100, 30, false},
    {"time-up corners", xpm::TimeUpBanner, 0, 0, 3, 3, true},
    {"level-done corners", xpm::LevelDoneBanner, 137, 67, 3, 3, true},
};

TEST(PictureTransparency, SpritesDrawOnlyWhereTheyShowSomething) {
    for (const Region& r : kRegions) {
        const Decoded picture(r.lines);
        ASSERT_NE(picture.surface, nullptr);
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                ASSERT_EQ(picture.transparent(x, y), r.transparent) << r.what << " at (" << x << ", " << y << ")";
    }
}

TEST(PictureTransparency, BallTilesAreOpaqueInsideAndClearAtTheCorners) {
    const Decoded tiles(xpm::TileSheet);
    ASSERT_NE(tiles.surface, nullptr);
    for (int tile = 5; tile <= 10; ++tile) {
        const int left = tile * T;
        // Takes the four corner pixels, and one step further in along a single diagonal, so the
        // rounding must be more than one pixel deep there.
        for (const auto& [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {1, 1}, {14, 14}})
            EXPECT_TRUE(tiles.transparent(left + x, y)) << "tile " << tile << " at (" << x << ", " << y << ")";
        for (int y = 6; y < 10; ++y)
            for (int x = 6; x < 10; ++x) EXPECT_FALSE(tiles.transparent(left + x, y)) << "tile " << tile;
        int opaqueWidth = 0;
        // Counts the opaque pixels of row 8, just below the middle. A clear gap inside the ball
        // lowers the count as surely as a narrower outline does.
        for (int x = 0; x < T; ++x) opaqueWidth += !tiles.transparent(left + x, 8);
        EXPECT_EQ(opaqueWidth, tile == 10 ? 9 : 14) << "tile " << tile;
    }
}

TEST(PictureTransparency, EachDigitCellDrawsItsOwnPattern) {
    const Decoded digits(xpm::DigitSheet);
    ASSERT_NE(digits.surface, nullptr);
    std::set<std::string> patterns;
    for (int d = 0; d < 10; ++d) {
        std::string pattern;
        // Writes the cell out as 384 characters, one per pixel. Only the opaque shape counts, so
        // two digits that differ in colour alone would come out equal.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 16; ++x) pattern += digits.transparent(16 * d + x, y) ? '.' : '#';
        EXPECT_NE(pattern.find('#'), std::string::npos) << "digit " << d;
        patterns.insert(pattern);
    }
    // The set drops repeats, so ten entries mean that no two digits share a shape.
    EXPECT_EQ(patterns.size(), 10u);
}

// Sizes of the see-through areas that the picture's border cannot reach: the letters'
// counters, and any pinholes.
std::vector<int> enclosedClearAreas(const Decoded& picture) {
    // Flood fills each clear area once with an explicit stack. Pixels are numbered row by row: at
    // width 120, pixel 250 is x = 10, y = 2.
    const int w = picture.surface->w, h = picture.surface->h;
    std::vector<int> area(static_cast<std::size_t>(w * h), -1);  // -1 not yet seen
    std::vector<int> sizes;
    for (int start = 0; start < w * h; ++start) {
        if (area[start] != -1 || !picture.transparent(start % w, start / w)) continue;
        int size = 0;
        bool enclosed = true;
        std::vector<int> stack{start};
        // A pixel is marked when it is pushed, not when it is popped, so two neighbours cannot
        // both push it and count it twice.
        area[start] = static_cast<int>(sizes.size());
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            ++size;
            // An area that touches the border is still filled to its end; stopping early would
            // leave pixels that a later start could mistake for an enclosed area.
            enclosed = enclosed && x > 0 && y > 0 && x < w - 1 && y < h - 1;
            // Only straight neighbours connect, so a clear spot joined to the outside by a mere
            // diagonal still counts as enclosed.
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const int next = ny * w + nx;
                if (area[next] != -1 || !picture.transparent(nx, ny)) continue;
                area[next] = area[start];
                stack.push_back(next);
            }
        }
        // Border areas leave a 0 as a placeholder, so the list grows with each area and the next
        // one gets a new number; the zeros are erased at the end.
        sizes.push_back(enclosed ? size : 0);
    }
    std::erase(sizes, 0);
    return sizes;
}

TEST(PictureTransparency, BannerLettersHaveNoPinholes) {
    constexpr int SmallestCounter = 9;  // a smaller see-through spot reads as a hole in the letter
    for (const auto& [name, lines] : {std::pair{"TimeUpBanner", xpm::TimeUpBanner},
                                      {"LevelDoneBanner", xpm::LevelDoneBanner},
                                      {"GameFinishedBanner", xpm::GameFinishedBanner}}) {
        const Decoded banner(lines);
        ASSERT_NE(banner.surface, nullptr);
        // A banner without any enclosed area passes, as there is nothing to compare.
        for (const int size : enclosedClearAreas(banner)) EXPECT_GE(size, SmallestCounter) << name;
    }
}

// Each banner sits on a plate of its own, so the balls, walls and robot under it do not
// show between its letters; on the time-up and level-done banners, whose words are
// short, the lines of letters fill most of the plate's height.
TEST(PictureTransparency, BannersCoverTheBoardBehindTheirLetters) {
    for (const auto& [name, lines] : {std::pair{"TimeUpBanner", xpm::TimeUpBanner},
                                      {"LevelDoneBanner", xpm::LevelDoneBanner},
                                      {"GameFinishedBanner", xpm::GameFinishedBanner}}) {
        SCOPED_TRACE(name);
        const Decoded banner(lines);
        ASSERT_NE(banner.surface, nullptr);
        const int w = banner.surface->w, h = banner.surface->h;
        int opaque = 0, top = h, bottom = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                opaque += !banner.transparent(x, y);
                // The letters' copper and gold, brighter than the dark plate, inside its frame.
                const bool insideFrame = x >= 5 && x < w - 5 && y >= 4 && y < h - 4;
                if (insideFrame && !banner.transparent(x, y) && banner.colour(x, y).r > 100) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_GE(opaque, w * h * 4 / 5);
        if (lines != xpm::GameFinishedBanner) {
            EXPECT_GE(bottom - top + 1, h * 3 / 5) << "letters from row " << top << " to " << bottom;
        }
    }
}

// A banner's letters as they lie on its plate: the copper and gold pixels more than 3
// pixels inside the clear surround (nearer lie the frame's).
struct BannerLetters {
    explicit BannerLetters(const Decoded& banner) : w(banner.surface->w), h(banner.surface->h) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (banner.transparent(x, y)) continue;
                bool nearClear = false;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        nearClear =
                            nearClear || nx < 0 || ny < 0 || nx >= w || ny >= h || banner.transparent(nx, ny);
                    }
                const SDL_Color c = banner.colour(x, y);
                if (nearClear && c.r > 100) frame.push_back({x, y});
                if (!nearClear) plate.push_back({x, y, c.r, luminance(c)});
            }
        }
    }

    struct Pixel {
        int x, y, red;
        double light;  // relative luminance
    };

    static double luminance(const SDL_Color& c) {
        auto linear = [](int v) {
            const double f = v / 255.0;
            return f <= 0.04045 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
        };
        return 0.2126729 * linear(c.r) + 0.7151522 * linear(c.g) + 0.0721750 * linear(c.b);
    }
    int w, h;
    std::vector<std::pair<int, int>> frame;
    std::vector<Pixel> plate;

    static bool lit(const Pixel& p) { return p.red > 100; }

    // The rows of each line of letters, top to bottom: (first row, end row).
    std::vector<std::pair<int, int>> lines() const {
        std::vector<bool> rows(static_cast<std::size_t>(h));
        for (const Pixel& p : plate) rows[p.y] = rows[p.y] || lit(p);
        std::vector<std::pair<int, int>> found;
        for (int y = 0; y < h; ++y)
            if (rows[y] && (y == 0 || !rows[y - 1]))
                found.push_back({y, y + 1});
            else if (rows[y])
                found.back().second = y + 1;
        return found;
    }

    // The height of a line's capitals: its rows holding at least a quarter as many
    // letter pixels as its fullest row (a grave accent or a round letter's overshoot
    // holds fewer).
    int capHeight(std::pair<int, int> line) const {
        std::vector<int> counts(static_cast<std::size_t>(h));
        for (const Pixel& p : plate) counts[p.y] += lit(p);
        const int fullest = *std::max_element(counts.begin() + line.first, counts.begin() + line.second);
        int first = h, last = -1;
        for (int y = line.first; y < line.second; ++y)
            if (4 * counts[y] >= fullest) first = std::min(first, y), last = std::max(last, y);
        return last - first + 1;
    }

    // The share of a line's letter pixels that are soft: lit (in luminance) to between a
    // fifth and three fifths of the way from the dark outline to the brightest pixel of
    // their row.
    double softness(std::pair<int, int> line) const {
        int soft = 0, letters = 0;
        for (int y = line.first; y < line.second; ++y) {
            double low = 1, high = 0;
            for (const Pixel& p : plate)
                if (p.y == y) low = std::min(low, p.light), high = std::max(high, p.light);
            for (const Pixel& p : plate) {
                if (p.y != y || 5 * (p.light - low) <= high - low) continue;
                ++letters;
                soft += 5 * (p.light - low) < 3 * (high - low);
            }
        }
        return letters == 0 ? 0.0 : static_cast<double>(soft) / letters;
    }

    // The clear pixels between the letters and the frame, diagonal steps counting one.
    int clearance() const {
        int nearest = w + h;
        for (const Pixel& p : plate)
            if (lit(p))
                for (const auto& [fx, fy] : frame)
                    nearest = std::min(nearest, std::max(std::abs(p.x - fx), std::abs(p.y - fy)));
        return nearest - 1;
    }
};

// The three banners are one set: their first lines have one cap height, and the
// finished-game banner, which carries the longest words, sets them as sharply as the
// other two (whole pixels, not squeezed) and at least 16 pixels inside its frame.
TEST(PictureTransparency, BannersShareOneFirstLineAndTheFinishedGameKeepsClearOfItsFrame) {
    struct Banner {
        const char* name;
        const char* const* lines;
    };
    const Banner banners[] = {{"TimeUpBanner", xpm::TimeUpBanner},
                              {"LevelDoneBanner", xpm::LevelDoneBanner},
                              {"GameFinishedBanner", xpm::GameFinishedBanner}};
    int capHeights[3] = {};
    double sharpest = 0, finishedSoftness = 0;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(banners[n].name);
        const Decoded picture(banners[n].lines);
        ASSERT_NE(picture.surface, nullptr);
        const BannerLetters letters(picture);
        const auto lines = letters.lines();
        ASSERT_EQ(lines.size(), 2u);
        capHeights[n] = letters.capHeight(lines[0]);
        for (const auto& line : lines) {
            if (n == 2)
                finishedSoftness = std::max(finishedSoftness, letters.softness(line));
            else
                sharpest = std::max(sharpest, letters.softness(line));
        }
        if (n == 2) {
            EXPECT_GE(letters.clearance(), 16) << "clear pixels between the letters and the frame";
        }
    }
    EXPECT_EQ(capHeights[1], capHeights[0]) << "the first lines' cap heights";
    EXPECT_EQ(capHeights[2], capHeights[0]) << "the first lines' cap heights";
    EXPECT_LE(finishedSoftness, sharpest) << "the finished-game banner's letters are softer than the others'";
}

// Red must lead both other channels by 40: (200, 160, 90) just passes, while (200, 161, 90) is too
// yellow.
bool isHighlightLetter(const SDL_Color& c) { return c.r >= c.g + 40 && c.r >= c.b + 40; }

TEST(PictureMenuHighlight, RowsDifferFromTheBackgroundOnlyInTheirRedLetters) {
    const Decoded background(xpm::MenuBackground);
    const Decoded sheet(xpm::MenuHighlightSheet);
    ASSERT_NE(background.surface, nullptr);
    ASSERT_NE(sheet.surface, nullptr);
    int changedPerRow[5] = {};
    for (int y = 0; y < 121; ++y) {
        for (int x = 0; x < 195; ++x) {
            const SDL_Color s = sheet.colour(x, y);
            const SDL_Color b = background.colour(65 + x, 90 + y);
            if (s.r == b.r && s.g == b.g && s.b == b.b) continue;
            ASSERT_TRUE(isHighlightLetter(s)) << "changed pixel (" << x << ", " << y << ") is not a red letter";
            EXPECT_FALSE(isHighlightLetter(b)) << "background already red at (" << x << ", " << y << ")";
            ++changedPerRow[y / 30];
        }
    }
    for (int row = 0; row < 4; ++row)
        EXPECT_GT(changedPerRow[row], 50) << "entry " << row << " shows no highlight";
    EXPECT_EQ(changedPerRow[4], 0) << "the sheet's last pixel row must match the background";
}

}  // namespace
}  // namespace kulibrix
