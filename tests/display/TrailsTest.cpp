// The bodies' paths on a layer of their own, and the picture they make with the drawing surface: runs
// advanced as the window's run advances them, the paths following every step.

#include "display/Trails.h"

#include "display/SimulationRun.h"
#include "support/SurfacePixels.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace nebulor {
namespace {

constexpr int Width = 200;
constexpr int Height = 100; // the origin lies on pixel (100, 50)

struct Body {
    Vector2 position;
    Vector2 velocity; // lengths per step
    int radius;
};

// Bodies without mass, each moving in a straight line, on a surface of Width x Height.
struct TrailsRun {
    explicit TrailsRun(std::initializer_list<Body> bodies) {
        state.BodyCount = static_cast<int32_t>(bodies.size());
        int b = 1;
        for (const Body& body : bodies) {
            state.Positions[0][b] = body.position;
            state.StartVelocities[b] = {body.velocity.x * VelocityDivisor, body.velocity.y * VelocityDivisor};
            state.Radii[b++] = body.radius;
        }
        run.Begin(Width, Height);
        trails.emplace(state, drawing, surface);
    }

    RunProgress Advance(int steps) { return run.Advance(steps, &*trails); }

    SimulationState state;
    Surface surface;
    BodyDrawing drawing{state, surface};
    SimulationRun run{state, drawing};
    std::optional<Trails> trails;
};

// Whether pixel (x, y) lies in the figure of radius r centred on pixel (cx, cy): its centre within the
// circle inscribed in (cx - r, cy - r, cx + r, cy + r), worked in doubled coordinates.
bool InFigure(int x, int y, int cx, int cy, int r) {
    const long long dx = 2LL * x + 1 - 2LL * cx;
    const long long dy = 2LL * y + 1 - 2LL * cy;
    return dx * dx + dy * dy <= 4LL * r * r;
}

Pixel At(const std::vector<Pixel>& picture, int x, int y) {
    return picture[static_cast<std::size_t>(y) * Width + x];
}

TEST(TrailsTest, TheColoursAreLightAndTheirOwn) {
    std::set<Pixel> colours;
    for (int body = 1; body <= MaxBodies; ++body) {
        const Pixel colour = TrailColour(body);
        colours.insert(colour);
        EXPECT_NE(colour, White);
        // Light: no channel below half.
        for (const int shift : {0, 8, 16}) {
            EXPECT_GE((colour >> shift) & 0xFF, 0x80u) << body;
        }
    }
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(MaxBodies));
}

// One step from one place to another: one pixel in every column, or in every row where the line is steep,
// rounded from the exact line with halves going down and right. Each end lies on the pixel its disc is
// centred on, an exact half of a pixel going to the even one.
TEST(TrailsTest, AStepDrawsALineOfOnePixelBetweenTheTwoPlaces) {
    struct Case {
        Vector2 from, to;                        // lengths, y upwards
        std::vector<std::pair<int, int>> pixels; // from the origin's pixel, y downwards
    };
    const Case cases[] = {
        {{0, 0},
         {10, -3},
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {{0, 0},
         {-10, -3},
         {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}, {-4, 1}, {-5, 2}, {-6, 2}, {-7, 2}, {-8, 2}, {-9, 3}, {-10, 3}}},
        {{0, 0},
         {3, 10},
         {{0, 0}, {0, -1}, {1, -2}, {1, -3}, {1, -4}, {2, -5}, {2, -6}, {2, -7}, {2, -8}, {3, -9}, {3, -10}}},
        {{0, 0}, {0, -4}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {{0, 0}, {2, -2}, {{0, 0}, {1, 1}, {2, 2}}},
        // 100.5 and 50.5 go to 100 and 50, 102.5 to 102, 49.5 to 50; 0.4999 stays, 0.5001 goes up.
        {{0.5, -0.5}, {2.5, 0.5}, {{0, 0}, {1, 0}, {2, 0}}},
        {{-0.4999, 0.0}, {0.0, -2.5001}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << ", " << c.to.y);
        TrailsRun run({{c.from, {c.to.x - c.from.x, c.to.y - c.from.y}, 0}});
        ASSERT_EQ(run.state.Velocities[1].x + c.from.x, c.to.x);
        run.Advance(1);
        const auto picture = run.trails->TakePicture(run.surface);
        std::set<std::pair<int, int>> expected;
        for (const auto& [x, y] : c.pixels) {
            expected.insert({100 + x, 50 + y});
        }
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                EXPECT_EQ(At(picture, x, y), expected.contains({x, y}) ? TrailColour(1) : White)
                    << x << ", " << y;
            }
        }
    }
}

TEST(TrailsTest, APathGoesUnderTheFinalDiscsAndTheDiscsAreTheSurfacesOwnPixels) {
    // Body 2 passes 7 above body 1, both of radius 8: their discs overlap in a white lens that body 2's path
    // crosses. Body 3 goes down the left side. No pair comes within 5, so nothing halts.
    TrailsRun run(
        {{{0.0, 0.0}, {0.0, 0.0}, 8}, {{-70.0, 7.0}, {1.0, 0.0}, 8}, {{-80.0, 40.0}, {0.0, -1.0}, 3}});
    const RunProgress progress = run.Advance(70);
    ASSERT_FALSE(progress.Last.EndsRun());
    const auto picture = run.trails->TakePicture(run.surface);
    const std::vector<Pixel> surface = Pixels(run.surface);

    struct Figure {
        int x, y, r;
    };
    const Figure figures[] = {{100, 50, 8}, {100, 43, 8}, {20, 80, 3}};
    int lensPixelsOnThePath = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const Pixel shown = At(picture, x, y);
            bool inFigure = false;
            for (const Figure& f : figures) {
                inFigure |= InFigure(x, y, f.x, f.y, f.r);
            }
            if (inFigure) {
                EXPECT_EQ(shown, surface[static_cast<std::size_t>(y) * Width + x]) << x << ", " << y;
                lensPixelsOnThePath += y == 43 && surface[static_cast<std::size_t>(y) * Width + x] == White;
                continue;
            }
            // Outside the figures: a path, or white.
            const bool onPath2 = y == 43 && x >= 30 && x <= 100;
            const bool onPath3 = x == 20 && y >= 10 && y <= 80;
            EXPECT_EQ(shown, onPath2 ? TrailColour(2) : onPath3 ? TrailColour(3) : White) << x << ", " << y;
        }
    }
    EXPECT_GT(lensPixelsOnThePath, 0);
}

TEST(TrailsTest, AHaltedPairEndsItsPathsWhereThePictureShowsIt) {
    // Body 1 closes in on body 2 by 3 a step: 10, 7, then 4 apart, so the third step halts and the picture
    // stays where that step found the pair: body 1 at x = -2 (column 98), body 2 at 2 (column 102).
    TrailsRun run({{{-8.0, 0.0}, {3.0, 0.0}, 3}, {{2.0, 0.0}, {0.0, 0.0}, 3}});
    const RunProgress progress = run.Advance(10);
    ASSERT_TRUE(progress.Last.Halted());
    ASSERT_EQ(progress.Steps, 3);
    const auto picture = run.trails->TakePicture(run.surface);
    for (int x = 85; x < 115; ++x) {
        const bool red = InFigure(x, 50, 98, 50, 3) || InFigure(x, 50, 102, 50, 3);
        const bool path = x >= 92 && x <= 98;
        EXPECT_EQ(At(picture, x, 50), red ? Red : path ? TrailColour(1) : White) << x;
    }
}

TEST(TrailsTest, APathFromFarAwayIsDrawnWhereItCrossesTheSurface) {
    // From a billion lengths to the left to a billion to the right in one step; then off the 32-bit pixel
    // range, where the path breaks off, and back.
    TrailsRun run({{{-1e9, 0.0}, {2e9, 0.0}, 0}});
    run.Advance(1);
    auto picture = run.trails->TakePicture(run.surface);
    for (int x = 0; x < Width; ++x) {
        EXPECT_EQ(At(picture, x, 50), TrailColour(1)) << x;
        EXPECT_EQ(At(picture, x, 49), White) << x;
    }

    TrailsRun beyond({{{-1e9, 10.0}, {5e9, 0.0}, 0}});
    beyond.Advance(1); // at 4e9: no pixel
    beyond.state.Velocities[1] = {-4e9, 0.0};
    beyond.Advance(1); // at 0: the path begins again there
    picture = beyond.trails->TakePicture(beyond.surface);
    for (int x = 0; x < Width; ++x) {
        EXPECT_EQ(At(picture, x, 40), x == 100 ? TrailColour(1) : White) << x;
    }
}

} // namespace
} // namespace nebulor
