#include "display/Surface.h"

#include "support/SurfacePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <unistd.h>
#include <vector>

// AddressSanitizer would hold freed memory in its quarantine, hiding whether a surface gave it back.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}

namespace nebulor {
namespace {

Surface WhiteSurface(int width, int height) {
    Surface surface;
    surface.Replace(width, height);
    surface.SetStyle(NormalStyle);
    return surface;
}

TEST(SurfaceTest, ReplaceGivesAWhiteSurfaceOrAnEmptyOne) {
    Surface surface;
    surface.Replace(5, 3);
    EXPECT_EQ(surface.Width(), 5);
    EXPECT_EQ(surface.Height(), 3);
    EXPECT_TRUE(AllWhite(surface));
    for (const auto& [w, h] : {std::pair{0, 400}, std::pair{700, 0}, std::pair{-1, -1}}) {
        surface.Replace(w, h);
        EXPECT_EQ(surface.Width(), 0);
        EXPECT_EQ(surface.Height(), 0);
        surface.DrawDisc(0, 0, 10); // nothing to draw on, and no crash
    }
}

struct PixelCase {
    int x;
    int y;
    Pixel expected;
};

// Radius 7 centred on (350, 200): columns 343..356 and rows 193..206, outline black, inside blue.
// Bytes of this process in memory, as the system counts them.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(SurfaceTest, ShrinkingGivesTheMemoryBack) {
    constexpr int HugeSide = 6'000; // 144 MB of pixels, as a huge window would need
    Surface surface;
    const std::size_t before = ResidentBytes();
    surface.Replace(HugeSide, HugeSide);
    ASSERT_GT(ResidentBytes(), before + 100'000'000);
    surface.Replace(700, 419);
    EXPECT_LT(ResidentBytes(), before + 30'000'000);
    EXPECT_TRUE(AllWhite(surface));
}

TEST(SurfaceTest, DiscCoversTwoRPixelsWithOutlineAndInterior) {
    Surface surface = WhiteSurface(700, 400);
    surface.DrawDisc(350, 200, 7);
    const PixelCase cases[] = {
        {350, 200, Blue},  {343, 200, Black}, {356, 200, Black}, {342, 200, White}, {357, 200, White},
        {349, 193, Black}, {350, 206, Black}, {350, 192, White}, {350, 207, White}, {344, 200, Blue},
        {343, 193, White}, {356, 206, White}, {355, 200, Blue},  {350, 194, Blue},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(surface.PixelAt(c.x, c.y), c.expected);
    }
    int columnsTouched = 0;
    int rowsTouched = 0;
    for (int x = 0; x < 700; ++x) {
        bool any = false;
        for (int y = 0; y < 400; ++y) {
            any = any || surface.PixelAt(x, y) != White;
        }
        columnsTouched += any;
    }
    for (int y = 0; y < 400; ++y) {
        bool any = false;
        for (int x = 0; x < 700; ++x) {
            any = any || surface.PixelAt(x, y) != White;
        }
        rowsTouched += any;
    }
    EXPECT_EQ(columnsTouched, 14);
    EXPECT_EQ(rowsTouched, 14);
}

TEST(SurfaceTest, DiscIsSymmetricAndItsOutlineIsOnePixelRing) {
    for (const int r : {1, 2, 3, 7, 10, 31}) {
        SCOPED_TRACE(r);
        Surface surface = WhiteSurface(100, 100);
        surface.DrawDisc(50, 50, r);
        for (int y = 50 - r; y < 50 + r; ++y) {
            for (int x = 50 - r; x < 50 + r; ++x) {
                const Pixel p = surface.PixelAt(x, y);
                ASSERT_EQ(p, surface.PixelAt(99 - x, y));
                ASSERT_EQ(p, surface.PixelAt(x, 99 - y));
                ASSERT_EQ(p, surface.PixelAt(y, x)); // a circle, not just an ellipse
                if (p == Blue) {
                    // Interior pixels never touch the outside.
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        ASSERT_NE(surface.PixelAt(x + dx, y + dy), White);
                    }
                } else if (p == Black) {
                    bool touchesOutside = false;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        touchesOutside = touchesOutside || surface.PixelAt(x + dx, y + dy) == White;
                    }
                    ASSERT_TRUE(touchesOutside);
                }
            }
        }
    }
}

TEST(SurfaceTest, NotXorRules) {
    Surface surface = WhiteSurface(120, 60);
    surface.DrawDisc(40, 30, 20);
    const std::vector<Pixel> one = Pixels(surface);

    // Drawing the same figure again restores every pixel.
    surface.DrawDisc(40, 30, 20);
    EXPECT_TRUE(AllWhite(surface));

    // Two overlapping interiors leave a white lens; black over blue shows yellow.
    surface.DrawDisc(40, 30, 20);
    surface.DrawDisc(60, 30, 20);
    EXPECT_EQ(surface.PixelAt(50, 30), White);
    EXPECT_EQ(surface.PixelAt(25, 30), Blue);
    EXPECT_EQ(surface.PixelAt(75, 30), Blue);
    EXPECT_EQ(surface.PixelAt(40, 30), Yellow); // the second outline over the first interior
    EXPECT_EQ(surface.PixelAt(59, 30), Yellow);

    // Erasing one restores exactly the other.
    surface.DrawDisc(60, 30, 20);
    EXPECT_EQ(Pixels(surface), one);
}

TEST(SurfaceTest, OverlappingDiscsInAnyOrderEraseToWhite) {
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        Surface surface = WhiteSurface(200, 150);
        struct Disc {
            int x, y, r;
        };
        std::vector<Disc> discs;
        std::uniform_int_distribution<int> x(-20, 220), y(-20, 170), r(-1, 40);
        for (int i = 0; i < 25; ++i) {
            discs.push_back({x(random), y(random), r(random)});
        }
        for (const Disc& d : discs) {
            surface.DrawDisc(d.x, d.y, d.r);
        }
        const std::vector<Pixel> drawn = Pixels(surface);

        // The picture does not depend on the order of drawing.
        std::shuffle(discs.begin(), discs.end(), random);
        Surface again = WhiteSurface(200, 150);
        for (const Disc& d : discs) {
            again.DrawDisc(d.x, d.y, d.r);
        }
        ASSERT_EQ(Pixels(again), drawn);

        std::shuffle(discs.begin(), discs.end(), random);
        for (const Disc& d : discs) {
            surface.DrawDisc(d.x, d.y, d.r);
        }
        ASSERT_TRUE(AllWhite(surface)) << "round " << round;
    }
}

TEST(SurfaceTest, CopyModePaintsSolidRed) {
    Surface surface = WhiteSurface(50, 50);
    surface.DrawDisc(25, 25, 5);
    surface.SetStyle(HighlightStyle);
    surface.DrawDisc(25, 25, 5);
    surface.DrawDisc(25, 25, 5);
    EXPECT_EQ(surface.PixelAt(20, 25), Red);
    EXPECT_EQ(surface.PixelAt(25, 25), Red);
    EXPECT_EQ(surface.PixelAt(19, 25), White);
}

TEST(SurfaceTest, FiguresAreClippedAtTheEdgesAndCancelThere) {
    struct Case {
        int64_t x, y, r;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 5},           {49, 49, 8},          {-3, 20, 5},         {25, -4, 6},
        {-5, 20, 5},         {55, 20, 5},          {25, 25, 1000},      {25, 25, 2147483647},
        {2147483647, 25, 3}, {-2147483648LL, 25, 2147483647}, {25, 25, 0}, {25, 25, -7},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.r);
        Surface surface = WhiteSurface(50, 50);
        surface.DrawDisc(c.x, c.y, c.r);
        surface.DrawDisc(c.x, c.y, c.r);
        EXPECT_TRUE(AllWhite(surface));
    }
    Surface surface = WhiteSurface(50, 50);
    surface.DrawDisc(-5, 20, 5); // wholly left of the surface: columns -10..-1
    EXPECT_TRUE(AllWhite(surface));
    surface.DrawDisc(-4, 20, 5); // column 0 is its right edge
    EXPECT_EQ(surface.PixelAt(0, 20), Black);
    EXPECT_EQ(surface.PixelAt(1, 20), White);
    surface.DrawDisc(-4, 20, 5);
    surface.DrawDisc(25, 25, 2147483647); // covers everything: one blue field
    EXPECT_EQ(surface.PixelAt(0, 0), Blue);
    EXPECT_EQ(surface.PixelAt(49, 49), Blue);
}

// A rectangle as the changed area lists it: left, top, right, bottom.
using Rect = std::array<int, 4>;

std::vector<Rect> Rects(const ChangedArea& area) {
    std::vector<Rect> rects;
    for (const PixelRect& r : area) {
        rects.push_back({r.Left, r.Top, r.Right, r.Bottom});
    }
    return rects;
}

TEST(SurfaceTest, ChangedAreaListsEachFigureClippedToTheSurface) {
    Surface surface = WhiteSurface(100, 80);
    EXPECT_EQ(Rects(surface.TakeChangedArea()), std::vector<Rect>({{0, 0, 100, 80}}));
    EXPECT_TRUE(surface.TakeChangedArea().IsEmpty());
    surface.DrawDisc(10, 20, 3);
    surface.DrawDisc(95, 70, 10); // clipped at the right and bottom edges
    surface.DrawDisc(95, 70, 10); // erased on the same pixels: no second rectangle
    surface.DrawDisc(-20, 20, 5); // wholly outside: nothing changed
    EXPECT_EQ(Rects(surface.TakeChangedArea()), std::vector<Rect>({{7, 17, 13, 23}, {85, 60, 100, 80}}));
}

// Pixels that are no longer white but lie in no rectangle of the changed area.
int Unreported(const Surface& surface, const ChangedArea& area) {
    int outside = 0;
    for (int py = 0; py < surface.Height(); ++py) {
        for (int px = 0; px < surface.Width(); ++px) {
            if (surface.PixelAt(px, py) != White) {
                outside += std::none_of(area.begin(), area.end(), [&](const PixelRect& rect) {
                    return rect.Left <= px && px < rect.Right && rect.Top <= py && py < rect.Bottom;
                });
            }
        }
    }
    return outside;
}

TEST(SurfaceTest, ManyChangedFiguresMergeWithoutLosingAnyPixel) {
    Surface surface = WhiteSurface(400, 300);
    surface.TakeChangedArea();
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(-10, 409), y(-10, 309), r(1, 6);
    for (int figure = 0; figure < 300; ++figure) {
        surface.DrawDisc(x(random), y(random), r(random));
    }
    EXPECT_FALSE(AllWhite(surface));
    EXPECT_EQ(Unreported(surface, surface.TakeChangedArea()), 0);
}

// 84 figures of radius 20, 150 apart: too far apart to be joined, so the area meets its limit and folds
// what it holds into one rectangle.
TEST(SurfaceTest, FiguresBeyondTheLimitOfRectanglesAreStillReported) {
    Surface surface = WhiteSurface(1920, 1080);
    surface.TakeChangedArea();
    int figures = 0;
    for (int y = 75; y < 1080; y += 150) {
        for (int x = 75; x < 1920; x += 150) {
            surface.DrawDisc(x, y, 20);
            ++figures;
        }
    }
    ASSERT_GT(figures, static_cast<int>(ChangedArea::MaxRects));
    const ChangedArea area = surface.TakeChangedArea();
    EXPECT_LE(static_cast<std::size_t>(area.end() - area.begin()), ChangedArea::MaxRects);
    EXPECT_EQ(Unreported(surface, area), 0);
}

} // namespace
} // namespace nebulor
