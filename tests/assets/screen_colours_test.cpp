// The pictures as the 16-bit screen shows them: the four balls stay apart for normal
// eyes, for each kind of dichromat and in grey, they stand apart from the walls and off
// the floor cells they lie beside in the levels, each carries a mark that reads on it,
// the robot shows its front and stands off the floor it drives on, the highlighted menu
// entry reads, and the full-screen pictures keep their palette's colours apart and
// show no lone dither specks.
//
// Dichromacy is simulated with the matrices of Machado, Oliveira and Fernandes (2009)
// at severity 1 in linear sRGB; distances are CIEDE2000 between mean colours; contrast
// is the ratio of relative luminances (WCAG).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "assets/picture.h"
#include "assets/pictures.h"
#include "game_fixture.h"
#include "play/level_table.h"

namespace kulibrix {
namespace {

using testing_support::GameTest;
using testing_support::surfacePixel;

// ---- Colour arithmetic

using Linear = std::array<double, 3>;
using Matrix = std::array<Linear, 3>;

struct Lab {
    double L, a, b;
};

double linearChannel(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

Linear times(const Matrix& m, const Linear& c) {
    Linear out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2];
    return out;
}

constexpr Matrix LinearToXyz{
    {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}};

double luminance(const Linear& c) { return times(LinearToXyz, c)[1]; }

double contrast(const Linear& one, const Linear& other) {
    const double a = luminance(one) + 0.05;
    const double b = luminance(other) + 0.05;
    return a > b ? a / b : b / a;
}

Lab labOf(const Linear& c) {
    const Linear xyz = times(LinearToXyz, c);
    const Linear white{0.95047, 1.0, 1.08883};
    Linear f{};
    for (int i = 0; i < 3; ++i) {
        const double t = xyz[i] / white[i];
        f[i] = t > 216.0 / 24389.0 ? std::cbrt(t) : t * 24389.0 / 27.0 / 116.0 + 16.0 / 116.0;
    }
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

double hueDegrees(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = std::atan2(b, a) * 180 / std::numbers::pi;
    return h < 0 ? h + 360 : h;
}

double ciede2000(const Lab& one, const Lab& two) {
    const double pow25 = std::pow(25.0, 7);
    const double cMean = (std::hypot(one.a, one.b) + std::hypot(two.a, two.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + pow25)));
    const double a1 = one.a * (1 + g), a2 = two.a * (1 + g);
    const double c1 = std::hypot(a1, one.b), c2 = std::hypot(a2, two.b);
    const double h1 = hueDegrees(one.b, a1), h2 = hueDegrees(two.b, a2);
    const bool bothChromatic = c1 * c2 != 0;

    double dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    if (!bothChromatic) dh = 0;
    const double dL = two.L - one.L, dC = c2 - c1;
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(radians(dh) / 2);

    const double lMean = (one.L + two.L) / 2, cpMean = (c1 + c2) / 2;
    double hMean = h1 + h2;
    if (bothChromatic)
        hMean = std::abs(h1 - h2) <= 180 ? hMean / 2 : (hMean < 360 ? hMean + 360 : hMean - 360) / 2;
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
                     0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    const double sl = 1 + 0.015 * (lMean - 50) * (lMean - 50) / std::sqrt(20 + (lMean - 50) * (lMean - 50));
    const double sc = 1 + 0.045 * cpMean;
    const double sh = 1 + 0.015 * cpMean * t;
    const double rt = -2 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + pow25)) *
                      std::sin(radians(60 * std::exp(-std::pow((hMean - 275) / 25, 2))));
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

TEST(ColourDistance, Ciede2000MatchesPublishedPairs) {
    // From the CIEDE2000 test data of Sharma, Wu and Dalal (2005): a blue pair, a pair
    // across the hue wrap, a grey against a colour, and a dark pair.
    struct Pair {
        Lab one, two;
        double distance;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
    };
    for (const Pair& p : pairs) EXPECT_NEAR(ciede2000(p.one, p.two), p.distance, 5e-4);
}

// ---- The eyes

struct Eyes {
    const char* name;
    Matrix simulation;
    double leastBallDistance;
};

constexpr Eyes AllEyes[] = {
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 30},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
     12},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
     12},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
     8},
};

Linear seenBy(const Eyes& eyes, const Linear& c) {
    Linear s = times(eyes.simulation, c);
    for (double& v : s) v = std::clamp(v, 0.0, 1.0);
    return s;
}

double distanceSeenBy(const Eyes& eyes, const Linear& one, const Linear& other) {
    return ciede2000(labOf(seenBy(eyes, one)), labOf(seenBy(eyes, other)));
}

// ---- The floor cells of the levels

using CellSet = std::set<int>;  // cellIndex values

bool isWall(Cell c) { return c <= 4; }

// The empty cells next to a ball of the given colour at the start of some level.
CellSet cellsBeside(Cell ball) {
    CellSet cells;
    for (const LevelRecord& level : LevelTable) {
        for (int y = 0; y < BoardRows; ++y) {
            for (int x = 0; x < BoardColumns; ++x) {
                if (level.cells[cellIndex(x, y)] != ball) continue;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (onBoard(x + dx, y + dy) && level.cells[cellIndex(x + dx, y + dy)] == EmptyCell)
                        cells.insert(cellIndex(x + dx, y + dy));
            }
        }
    }
    return cells;
}

// The cells the robot can reach in some level: all but walls, from its start (balls
// move or vanish, so they do not fence it in).
CellSet robotCells() {
    CellSet cells;
    for (const LevelRecord& level : LevelTable) {
        std::vector<int> todo{cellIndex(level.playerX, level.playerY)};
        CellSet seen(todo.begin(), todo.end());
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int x = at % BoardColumns + dx, y = at / BoardColumns + dy;
                if (onBoard(x, y) && !isWall(level.cells[cellIndex(x, y)]) && seen.insert(cellIndex(x, y)).second)
                    todo.push_back(cellIndex(x, y));
            }
        }
        cells.insert(seen.begin(), seen.end());
    }
    return cells;
}

// ---- The pictures on the screen

constexpr int T = 16;
constexpr int FirstBall = 5;
constexpr const char* BallNames[] = {"red", "blue", "green", "purple"};

class PicturesOnScreen : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(screen->format->BitsPerPixel, 16);
    }

    struct Pixel {
        int x, y;  // within the part
        Linear colour;
    };

    // Blits a part of a picture to the screen's top-left corner as the game draws it,
    // and gives the screen's colours where the picture is opaque, in linear light, row
    // by row.
    std::vector<Pixel> shownPixels(const char* const* lines, SDL_Rect part) {
        std::vector<Pixel> pixels;
        SDL_Surface* picture = makePicture(lines);
        if (picture == nullptr) {
            ADD_FAILURE() << "the picture cannot be made";
            return pixels;
        }
        paintScreen();
        SDL_Rect where{0, 0, 0, 0};
        EXPECT_EQ(SDL_BlitSurface(picture, &part, screen, &where), 0);
        const Uint8* indices = static_cast<const Uint8*>(picture->pixels);
        for (int y = 0; y < part.h; ++y) {
            for (int x = 0; x < part.w; ++x) {
                if (indices[(part.y + y) * picture->pitch + part.x + x] == 0) continue;
                const Uint32 rgb = surfacePixel(screen, x, y);
                pixels.push_back(
                    {x,
                     y,
                     {linearChannel(rgb >> 16), linearChannel((rgb >> 8) & 0xFF), linearChannel(rgb & 0xFF)}});
            }
        }
        freePicture(picture);
        return pixels;
    }

    std::vector<Linear> shown(const char* const* lines, SDL_Rect part) {
        std::vector<Linear> colours;
        for (const Pixel& p : shownPixels(lines, part)) colours.push_back(p.colour);
        return colours;
    }

    static Linear mean(const std::vector<Linear>& colours) {
        Linear sum{};
        for (const Linear& c : colours)
            for (int i = 0; i < 3; ++i) sum[i] += c[i];
        for (double& v : sum) v /= colours.empty() ? 1 : static_cast<double>(colours.size());
        return sum;
    }

    Linear tileMean(int first, int count) {
        const SDL_Rect tiles{static_cast<Sint16>(first * T), 0, static_cast<Uint16>(count * T), T};
        return mean(shown(xpm::TileSheet, tiles));
    }

    std::array<Linear, 4> ballMeans() {
        std::array<Linear, 4> balls{};
        for (int n = 0; n < 4; ++n) balls[n] = tileMean(FirstBall + n, 1);
        return balls;
    }

    // The mean colour of each 16x16 cell of the play background, by cellIndex.
    std::vector<Linear> floorCells() {
        const std::vector<Linear> board = shown(xpm::PlayBackground, SDL_Rect{0, 0, 320, 240});
        std::vector<Linear> cells(BoardCellCount);
        if (board.size() != 320u * 240u) {
            ADD_FAILURE() << "the play background is not opaque all over";
            return cells;
        }
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                for (int i = 0; i < 3; ++i) cells[cellIndex(x / T, y / T)][i] += board[y * 320 + x][i] / (T * T);
        return cells;
    }

    // The colour of median luminance among a sprite's pixels as the eyes see them.
    static Linear medianSeen(const Eyes& eyes, const std::vector<Linear>& colours) {
        std::vector<Linear> seen;
        for (const Linear& c : colours) seen.push_back(seenBy(eyes, c));
        std::stable_sort(seen.begin(), seen.end(),
                         [](const Linear& a, const Linear& b) { return luminance(a) < luminance(b); });
        return seen.empty() ? Linear{} : seen[seen.size() / 2];
    }

    // How a 16x16 sprite stands off floor cells for the given eyes: the share of the
    // cells against which its body (its median pixel) has 3:1, or, unless the body alone
    // counts, the larger of that and the share for its outline (the median of its
    // outermost pixels, those with a clear pixel or the edge beside them).
    enum class Part { Body, BodyOrOutline };
    double standOff(const char* const* lines, int frame, const Eyes& eyes, const std::vector<Linear>& cells,
                    Part part = Part::BodyOrOutline) {
        const std::vector<Pixel> pixels = shownPixels(lines, SDL_Rect{static_cast<Sint16>(frame * T), 0, T, T});
        bool opaque[T][T] = {};
        for (const Pixel& p : pixels) opaque[p.y][p.x] = true;
        auto clear = [&](int x, int y) { return x < 0 || x >= T || y < 0 || y >= T || !opaque[y][x]; };
        std::vector<Linear> body, outline;
        for (const Pixel& p : pixels) {
            body.push_back(p.colour);
            if (clear(p.x - 1, p.y) || clear(p.x + 1, p.y) || clear(p.x, p.y - 1) || clear(p.x, p.y + 1))
                outline.push_back(p.colour);
        }
        if (part == Part::Body) outline = body;
        double best = 0;
        for (const Linear& shownPart : {medianSeen(eyes, body), medianSeen(eyes, outline)}) {
            const auto readable = std::count_if(cells.begin(), cells.end(), [&](const Linear& cell) {
                return contrast(shownPart, seenBy(eyes, cell)) >= 3.0;
            });
            best = std::max(best, static_cast<double>(readable) / static_cast<double>(cells.size()));
        }
        return best;
    }
};

TEST_F(PicturesOnScreen, FourBallsStayApartForEveryEye) {
    const auto balls = ballMeans();
    for (const Eyes& eyes : AllEyes) {
        for (int a = 0; a < 4; ++a) {
            for (int b = a + 1; b < 4; ++b) {
                EXPECT_GE(distanceSeenBy(eyes, balls[a], balls[b]), eyes.leastBallDistance)
                    << BallNames[a] << " and " << BallNames[b] << " with " << eyes.name;
            }
        }
    }
}

// Purple is the ball that protanopes see nearest the walls' blue, so it keeps more room.
TEST_F(PicturesOnScreen, EveryBallStandsApartFromTheWallsForEveryEye) {
    const Linear walls = tileMean(0, 5);
    const auto balls = ballMeans();
    for (const Eyes& eyes : AllEyes)
        for (int n = 0; n < 4; ++n)
            EXPECT_GE(distanceSeenBy(eyes, balls[n], walls), 12) << BallNames[n] << " with " << eyes.name;
    EXPECT_GE(distanceSeenBy(AllEyes[1], balls[3], walls), 20) << "purple with protanopia";
}

// In grey only lightness is left: red darkest, then purple, blue, green lightest, each
// at least 8 L* from the next; every mark is dark and of its own shape, so the marks
// tell the balls apart there too.
TEST_F(PicturesOnScreen, BallsDifferInLightnessFromDarkestRedToLightestGreen) {
    const auto balls = ballMeans();
    constexpr int Order[] = {0, 3, 1, 2};  // red, purple, blue, green
    for (int k = 0; k + 1 < 4; ++k) {
        const double darker = labOf(balls[Order[k]]).L, lighter = labOf(balls[Order[k + 1]]).L;
        EXPECT_GE(lighter - darker, 8) << BallNames[Order[k]] << " L* " << darker << ", "
                                       << BallNames[Order[k + 1]] << " L* " << lighter;
    }
}

// A ball lies on the floor between other cells, so it is held against each cell's own
// mean colour: the cells that balls of its colour stand beside in the levels. Its body
// must stand off them, not a thin rim around a ball that reads as a hole.
TEST_F(PicturesOnScreen, EachBallStandsOffTheFloorCellsBesideItForEveryEye) {
    const std::vector<Linear> floor = floorCells();
    for (int n = 0; n < 4; ++n) {
        std::vector<Linear> cells;
        for (const int at : cellsBeside(static_cast<Cell>(FirstBall + n))) cells.push_back(floor[at]);
        ASSERT_GT(cells.size(), 20u) << BallNames[n];
        for (const Eyes& eyes : AllEyes)
            EXPECT_GE(standOff(xpm::TileSheet, FirstBall + n, eyes, cells, Part::Body), 0.95)
                << BallNames[n] << " with " << eyes.name;
    }
}

// The robot drives over every floor cell it can reach, and its front shows: two eyes,
// the only saturated pixels of the frame (C* 40 or more), apart from each other at 1x
// and both in the half of the frame it faces.
TEST_F(PicturesOnScreen, RobotShowsTwoEyesAtItsFrontAndStandsOffTheFloor) {
    const std::vector<Linear> floor = floorCells();
    std::vector<Linear> cells;
    for (const int at : robotCells()) cells.push_back(floor[at]);
    constexpr const char* Facings[] = {"up", "left", "right", "down"};
    for (int facing = Up; facing <= Down; ++facing) {
        SCOPED_TRACE(std::string("facing ") + Facings[facing]);
        for (const Eyes& eyes : AllEyes)
            EXPECT_GE(standOff(xpm::PlayerSheet, facing, eyes, cells), 0.95) << eyes.name;

        bool eye[T][T] = {};
        for (const Pixel& p : shownPixels(xpm::PlayerSheet, SDL_Rect{static_cast<Sint16>(facing * T), 0, T, T})) {
            const Lab lab = labOf(p.colour);
            if (std::hypot(lab.a, lab.b) < 40) continue;
            eye[p.y][p.x] = true;
            const int ahead = facing == Up      ? 8 - p.y
                              : facing == Left  ? 8 - p.x
                              : facing == Right ? p.x - 7
                                                : p.y - 7;
            EXPECT_GT(ahead, 0) << "a glowing pixel at (" << p.x << ", " << p.y << ") behind the middle";
        }
        int groups = 0;
        for (int y = 0; y < T; ++y) {
            for (int x = 0; x < T; ++x) {
                if (!eye[y][x]) continue;
                ++groups;
                std::vector<std::pair<int, int>> todo{{x, y}};
                eye[y][x] = false;
                while (!todo.empty()) {
                    const auto [px, py] = todo.back();
                    todo.pop_back();
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (px + dx >= 0 && px + dx < T && py + dy >= 0 && py + dy < T &&
                                eye[py + dy][px + dx]) {
                                eye[py + dy][px + dx] = false;
                                todo.push_back({px + dx, py + dy});
                            }
                }
            }
        }
        EXPECT_EQ(groups, 2) << "eyes that read as two at 1x";
    }
}

// ---- One rule for the four balls

// Every ball is lit from the upper left (its brightest 5 % of pixels centred in its
// upper-left quadrant), drawn in clustered steps (at most 16 colours) and edged the same
// way: its outermost pixels all lighter or all darker than its interior, by at least 5 L*.
TEST_F(PicturesOnScreen, FourBallsAreDrawnByOneRule) {
    int edgeSign[4] = {};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(BallNames[n]);
        bool opaque[T][T] = {};
        std::set<std::array<double, 3>> colours;
        std::vector<Pixel> pixels =
            shownPixels(xpm::TileSheet, SDL_Rect{static_cast<Sint16>((FirstBall + n) * T), 0, T, T});
        ASSERT_GT(pixels.size(), 100u);
        for (const Pixel& p : pixels) {
            opaque[p.y][p.x] = true;
            colours.insert(p.colour);
        }
        EXPECT_LE(colours.size(), 16u);

        double left = T, right = 0, top = T, bottom = 0;
        for (const Pixel& p : pixels) {
            left = std::min<double>(left, p.x), right = std::max<double>(right, p.x + 1);
            top = std::min<double>(top, p.y), bottom = std::max<double>(bottom, p.y + 1);
        }
        std::stable_sort(pixels.begin(), pixels.end(),
                         [](const Pixel& a, const Pixel& b) { return luminance(a.colour) > luminance(b.colour); });
        const std::size_t brightest = (pixels.size() + 10) / 20;
        double x = 0, y = 0;
        for (std::size_t k = 0; k < brightest; ++k) x += pixels[k].x + 0.5, y += pixels[k].y + 0.5;
        x /= static_cast<double>(brightest), y /= static_cast<double>(brightest);
        EXPECT_LT(x, (left + right) / 2) << "the light's centre at (" << x << ", " << y << ")";
        EXPECT_LT(y, (top + bottom) / 2) << "the light's centre at (" << x << ", " << y << ")";

        auto clear = [&](int px, int py) { return px < 0 || px >= T || py < 0 || py >= T || !opaque[py][px]; };
        double edge = 0, inside = 0;
        int edges = 0, insides = 0;
        for (const Pixel& p : pixels) {
            const bool outer =
                clear(p.x - 1, p.y) || clear(p.x + 1, p.y) || clear(p.x, p.y - 1) || clear(p.x, p.y + 1);
            (outer ? edge : inside) += labOf(p.colour).L;
            ++(outer ? edges : insides);
        }
        const double step = edge / edges - inside / insides;
        EXPECT_GE(std::abs(step), 5) << "the edge against the interior, " << step << " L*";
        edgeSign[n] = step > 0 ? 1 : -1;
    }
    for (int n = 1; n < 4; ++n)
        EXPECT_EQ(edgeSign[n], edgeSign[0]) << BallNames[n] << "'s edge against " << BallNames[0] << "'s";
}

// ---- The marks

// Each ball's mark as it is drawn into its tile: the top-left pixel and the rows.
struct Mark {
    const char* shape;
    int left, top;
    std::vector<const char*> rows;
};

const Mark Marks[] = {
    {"ring", 5, 5, {".####.", "#....#", "#....#", "#....#", "#....#", ".####."}},
    {"two bars", 5, 6, {"######", "......", "......", "######"}},
    {"plus", 5, 5, {"...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#..."}},
    {"cross", 5, 5, {"#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"}},
};

// The widest square of a mark's pixels: its line weight.
int lineWeight(const bool (&mask)[T][T]) {
    int weight = 0;
    for (int size = 1; size <= 4; ++size)
        for (int y = 0; y + size <= T; ++y)
            for (int x = 0; x + size <= T; ++x) {
                bool full = true;
                for (int dy = 0; dy < size; ++dy)
                    for (int dx = 0; dx < size; ++dx) full = full && mask[y + dy][x + dx];
                if (full) weight = size;
            }
    return weight;
}

// A mark reads when it stands out from the ball's body (its median pixel) and from the
// ball right around it, holds enough pixels to have a shape, sits in the middle of the
// ball, is drawn in the same line weight as the other marks, and keeps a clear pixel
// between itself and the specular spot (the pixels at least half-way in luminance from
// the ball's mean to its brightest).
TEST_F(PicturesOnScreen, EachBallCarriesAMarkThatReadsOnItApartFromTheSpecularSpot) {
    int weights[4] = {};
    for (int n = 0; n < 4; ++n) {
        const Mark& mark = Marks[n];
        SCOPED_TRACE(std::string(BallNames[n]) + " ball's " + mark.shape);
        bool inMark[T][T] = {};
        for (std::size_t dy = 0; dy < mark.rows.size(); ++dy)
            for (std::size_t dx = 0; mark.rows[dy][dx] != 0; ++dx)
                inMark[mark.top + dy][mark.left + dx] = mark.rows[dy][dx] == '#';
        weights[n] = lineWeight(inMark);

        const std::vector<Pixel> pixels =
            shownPixels(xpm::TileSheet, SDL_Rect{static_cast<Sint16>((FirstBall + n) * T), 0, T, T});

        auto nearMark = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < T && y + dy >= 0 && y + dy < T && inMark[y + dy][x + dx])
                        return true;
            return false;
        };
        std::vector<Linear> markColours, around, ball, all;
        double ballLeft = T, ballRight = 0, markLeft = T, markRight = 0;
        double ballTop = T, ballBottom = 0, markTop = T, markBottom = 0;
        for (const Pixel& p : pixels) {
            all.push_back(p.colour);
            ballLeft = std::min<double>(ballLeft, p.x), ballRight = std::max<double>(ballRight, p.x + 1);
            ballTop = std::min<double>(ballTop, p.y), ballBottom = std::max<double>(ballBottom, p.y + 1);
            if (inMark[p.y][p.x]) {
                markColours.push_back(p.colour);
                markLeft = std::min<double>(markLeft, p.x), markRight = std::max<double>(markRight, p.x + 1);
                markTop = std::min<double>(markTop, p.y), markBottom = std::max<double>(markBottom, p.y + 1);
            } else {
                ball.push_back(p.colour);
                if (nearMark(p.x, p.y)) around.push_back(p.colour);
            }
        }
        int markPixels = 0;
        for (const auto& row : inMark)
            for (const bool in : row) markPixels += in;
        ASSERT_EQ(markColours.size(), static_cast<std::size_t>(markPixels)) << "the mark runs off the ball";
        const Linear body = medianSeen(AllEyes[0], all);
        const auto reading = std::count_if(markColours.begin(), markColours.end(),
                                           [&](const Linear& c) { return contrast(c, body) >= 3.0; });
        EXPECT_GE(reading, 12) << "mark pixels at 3:1 against the body";
        EXPECT_GE(contrast(mean(markColours), mean(around)), 3.0);
        EXPECT_LE(std::abs((markLeft + markRight) - (ballLeft + ballRight)) / 2, 0.5) << "off-centre across";
        EXPECT_LE(std::abs((markTop + markBottom) - (ballTop + ballBottom)) / 2, 0.5) << "off-centre down";

        const double ballMean = luminance(mean(ball));
        double brightest = 0;
        for (const Linear& c : ball) brightest = std::max(brightest, luminance(c));
        for (const Pixel& p : pixels) {
            if (inMark[p.y][p.x] || luminance(p.colour) < ballMean + 0.5 * (brightest - ballMean)) continue;
            EXPECT_FALSE(nearMark(p.x, p.y))
                << "the specular spot at (" << p.x << ", " << p.y << ") touches the mark";
        }
    }
    for (int n = 1; n < 4; ++n) EXPECT_EQ(weights[n], weights[0]) << BallNames[n] << "'s line weight";
}

TEST_F(PicturesOnScreen, FullScreenPicturesKeepTheirColoursApart) {
    struct Scene {
        const char* name;
        const char* const* lines;
    };
    const Scene scenes[] = {{"PlayBackground", xpm::PlayBackground},
                            {"MenuBackground", xpm::MenuBackground},
                            {"CreditsPicture", xpm::CreditsPicture},
                            {"TitlePicture", xpm::TitlePicture}};
    for (const Scene& s : scenes) {
        SDL_Surface* picture = makePicture(s.lines);
        ASSERT_NE(picture, nullptr) << s.name;
        std::set<int> entries;
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x)
                entries.insert(static_cast<const Uint8*>(picture->pixels)[y * picture->pitch + x]);
        freePicture(picture);
        std::set<std::array<double, 3>> onScreen;
        for (const Linear& c : shown(s.lines, SDL_Rect{0, 0, 320, 240})) onScreen.insert(c);
        EXPECT_GE(onScreen.size(), 0.9 * static_cast<double>(entries.size()))
            << s.name << ": " << entries.size() << " palette colours, " << onScreen.size() << " on the screen";
    }
}

// A speck is a pixel more than 12 (CIE76) from each of its four neighbours while those
// four agree within 12: error diffusion that reached for a distant palette entry.
TEST_F(PicturesOnScreen, FullScreenPicturesShowAtMostTenDitherSpecks) {
    struct Scene {
        const char* name;
        const char* const* lines;
    };
    const Scene scenes[] = {{"PlayBackground", xpm::PlayBackground},
                            {"MenuBackground", xpm::MenuBackground},
                            {"CreditsPicture", xpm::CreditsPicture},
                            {"TitlePicture", xpm::TitlePicture}};
    constexpr int W = 320, H = 240;
    constexpr double Apart = 12;
    for (const Scene& s : scenes) {
        const std::vector<Linear> colours = shown(s.lines, SDL_Rect{0, 0, W, H});
        ASSERT_EQ(colours.size(), static_cast<std::size_t>(W * H)) << s.name;
        std::vector<Lab> lab;
        for (const Linear& c : colours) lab.push_back(labOf(c));
        auto cie76 = [](const Lab& one, const Lab& two) {
            return std::sqrt(std::pow(one.L - two.L, 2) + std::pow(one.a - two.a, 2) + std::pow(one.b - two.b, 2));
        };
        int specks = 0;
        for (int y = 1; y + 1 < H; ++y) {
            for (int x = 1; x + 1 < W; ++x) {
                const Lab& centre = lab[y * W + x];
                const Lab sides[] = {lab[(y - 1) * W + x], lab[(y + 1) * W + x], lab[y * W + x - 1],
                                     lab[y * W + x + 1]};
                bool alone = true, agree = true;
                for (int i = 0; i < 4; ++i) {
                    alone = alone && cie76(centre, sides[i]) > Apart;
                    for (int j = i + 1; j < 4; ++j) agree = agree && cie76(sides[i], sides[j]) <= Apart;
                }
                specks += alone && agree;
            }
        }
        EXPECT_LE(specks, 10) << s.name;
    }
}

// The letters are the pixels that the highlight changes; their glow is measured two and
// three pixels away, past the letters' own soft edge.
TEST_F(PicturesOnScreen, HighlightedMenuEntryReadsAgainstItsGlow) {
    constexpr int W = 195, H = 30;
    for (int entry = 0; entry < 4; ++entry) {
        const SDL_Rect row{65, static_cast<Sint16>(90 + H * entry), W, H};
        const SDL_Rect sheetRow{0, static_cast<Sint16>(H * entry), W, H};
        // Every pixel of both is opaque, so the lists run in the same pixel order.
        const std::vector<Linear> plain = shown(xpm::MenuBackground, row);
        const std::vector<Linear> lit = shown(xpm::MenuHighlightSheet, sheetRow);
        ASSERT_EQ(plain.size(), static_cast<std::size_t>(W * H));
        ASSERT_EQ(lit.size(), plain.size());

        auto isLetter = [&](int x, int y) {
            return x >= 0 && x < W && y >= 0 && y < H && plain[y * W + x] != lit[y * W + x];
        };
        auto nearestLetter = [&](int x, int y) {  // in pixels, counting diagonal steps as one
            for (int d = 0; d <= 3; ++d)
                for (int dy = -d; dy <= d; ++dy)
                    for (int dx = -d; dx <= d; ++dx)
                        if (isLetter(x + dx, y + dy)) return d;
            return 4;
        };
        std::vector<Linear> letters, glow;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const int d = nearestLetter(x, y);
                if (d == 0) letters.push_back(lit[y * W + x]);
                if (d == 2 || d == 3) glow.push_back(lit[y * W + x]);
            }
        }
        ASSERT_GT(letters.size(), 50u) << "entry " << entry << " shows no highlight";
        EXPECT_GE(contrast(mean(letters), mean(glow)), 4.5) << "entry " << entry;
    }
}

}  // namespace
}  // namespace kulibrix
