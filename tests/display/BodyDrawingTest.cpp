/*
 * These tests check how BodyDrawing redraws bodies onto a Surface of a given size, and they
 * inspect the result pixel by pixel. The fixture holds a single body of radius 1, which covers a 2
 * x 2 square, so its placement can be read from which pixels are not white. The cases cover
 * centring the surface by integer halving, rounding a body's position half to even, drawing the
 * default bodies, clearing the surface on a redraw, a surface of zero height, and positions that
 * cannot be turned into int32 pixels. Each case fills in the state, then calls RedrawBodies, then
 * reads pixels.
 */
#include "display/BodyDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nebulor {
namespace {

// A body of radius 1 covers the 2 x 2 pixels (X - 1, Y - 1) .. (X, Y), which pins down its centre.
struct Placement {
    double x;
    double y;
    int column;
    int row;
};

// The drawing is declared after state and surface, so both exist when it is built; the tests
// change the state later and the redraw sees those changes.
class BodyDrawingTest : public testing::Test {
protected:
    void SetUp() override {
        state.BodyCount = 1;
        state.Radii[1] = 1;
    }
    // Any colour but white counts as drawn: the edge, the middle or a highlight.
    bool Covered(int column, int row) const { return surface.PixelAt(column, row) != White; }

    SimulationState state;
    Surface surface;
    BodyDrawing drawing{state, surface};
};

// Halving is done in integers, so 701 x 401 centres at (350, 200), the same as 700 x 400. The
// surface still takes the odd size it was given.
TEST_F(BodyDrawingTest, RedrawCentresByIntegerHalving) {
    for (const auto& [w, h] : {std::pair{700, 400}, std::pair{701, 401}}) {
        drawing.RedrawBodies(w, h, 0);
        EXPECT_EQ(drawing.CenterX(), 350.0);
        EXPECT_EQ(drawing.CenterY(), 200.0);
        EXPECT_EQ(surface.Width(), w);
        EXPECT_EQ(surface.Height(), h);
        EXPECT_EQ(surface.Style().Mode, PenMode::NotXor);
    }
}

// Positions are added to the centre, with x rightwards and y upwards, and then rounded half to
// even. Some worked cases: 350 + 1.5 = 351.5 rounds to 352; 350 + 0.5 = 350.5 rounds to 350; 200 -
// 10 = 190; 200 - (-0.51) = 200.51 rounds to 201.
TEST_F(BodyDrawingTest, PixelPlacementRoundsHalvesToEven) {
    const Placement cases[] = {
        {0.0, 0.0, 350, 200},
        {0.5, 0.0, 350, 200},
        {1.5, 0.0, 352, 200},
        {-0.5, 0.0, 350, 200},
        {0.0, 0.5, 350, 200},
        {0.0, -0.5, 350, 200},
        {0.0, 10.0, 350, 190},
        {150.0, 0.0, 500, 200},
        {2.5, 1.5, 352, 198},
        {0.49, -0.51, 350, 201},
        // Just past a half: 350.5 + 2^-50 needs more bits than a double has about 350, so a sum in doubles
        // would make it a tie and round it down to even.
        {0x1.0000000000008p-1, -0x1.0000000000008p-1, 351, 201},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        state.Positions[0][1] = {c.x, c.y};
        drawing.RedrawBodies(700, 400, 0);
        // These six checks pin down the 2 x 2 square ending at (column, row): it is covered there
        // and at one step up-left, but not one pixel right, one below, or beyond its top-left
        // corner.
        EXPECT_TRUE(Covered(c.column - 1, c.row - 1));
        EXPECT_TRUE(Covered(c.column, c.row));
        EXPECT_FALSE(Covered(c.column + 1, c.row));
        EXPECT_FALSE(Covered(c.column, c.row + 1));
        EXPECT_FALSE(Covered(c.column - 2, c.row - 1));
        EXPECT_FALSE(Covered(c.column - 1, c.row - 2));
    }
}

TEST_F(BodyDrawingTest, DefaultBodiesOnTheStartSurface) {
    SetDefaultState(state);
    drawing.RedrawBodies(700, 400, 0);
    EXPECT_EQ(surface.PixelAt(350, 200), Blue);
    EXPECT_EQ(surface.PixelAt(343, 200), Black);
    EXPECT_EQ(surface.PixelAt(356, 200), Black);
    EXPECT_EQ(surface.PixelAt(342, 200), White);
    EXPECT_EQ(surface.PixelAt(357, 200), White);
    EXPECT_EQ(surface.PixelAt(350, 192), White);
    EXPECT_EQ(surface.PixelAt(350, 207), White);
    // Radius 2 round (500, 200): a 4 x 4 figure with a blue 2 x 2 middle.
    EXPECT_EQ(surface.PixelAt(499, 199), Blue);
    EXPECT_EQ(surface.PixelAt(500, 200), Blue);
    EXPECT_EQ(surface.PixelAt(498, 199), Black);
    EXPECT_EQ(surface.PixelAt(501, 200), Black);
    EXPECT_EQ(surface.PixelAt(502, 200), White);
}

// After a body is drawn in the highlight style, a redraw with 0 or -1 bodies leaves the surface
// white. The redraw starts from a fresh surface instead of drawing over the old one.
TEST_F(BodyDrawingTest, RedrawReplacesTheSurfaceAndDrawsNothingWithoutBodies) {
    SetDefaultState(state);
    drawing.RedrawBodies(700, 400, 0);
    surface.SetStyle(HighlightStyle);
    drawing.DrawBody(0, 1);
    for (const int count : {0, -1}) {
        state.BodyCount = count;
        drawing.RedrawBodies(700, 400, 0);
        EXPECT_EQ(surface.PixelAt(350, 200), White);
        EXPECT_EQ(surface.PixelAt(343, 200), White);
    }
}

// A height of 0 leaves a surface with no pixels at all, even though the width given was 700. The
// centre still comes from halving, DrawBody on that empty surface is allowed, and the next
// full-size redraw draws normally again.
TEST_F(BodyDrawingTest, CollapsedImageDrawsNothingAndRecovers) {
    SetDefaultState(state);
    drawing.RedrawBodies(700, 0, 0);
    EXPECT_EQ(surface.Width(), 0);
    EXPECT_EQ(drawing.CenterX(), 350.0);
    drawing.DrawBody(0, 1);
    drawing.RedrawBodies(700, 400, 0);
    EXPECT_EQ(surface.PixelAt(350, 200), Blue);
}

TEST_F(BodyDrawingTest, BodiesThatCannotBePlacedDrawNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Placement unplaceable[] = {{inf, 0, 0, 0},         {0, -inf, 0, 0}, {nan, 0, 0, 0},
                                     {0, nan, 0, 0},         {3e9, 0, 0, 0},  {0, -1e300, 0, 0},
                                     {2147483297.5, 0, 0, 0}};
    for (const Placement& c : unplaceable) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // With radius 5000, any placement at all would reach the two pixels checked, so white
        // there means the body was skipped.
        state.Radii[1] = 5000;
        state.Positions[0][1] = {c.x, c.y};
        drawing.RedrawBodies(700, 400, 0);
        EXPECT_EQ(surface.PixelAt(0, 0), White);
        EXPECT_EQ(surface.PixelAt(350, 200), White);
    }
    EXPECT_FALSE(PixelCoordinate(350.0, 2147483297.5)); // 2147483647.5 rounds to even 2^31
    // 350 + 2147483296.5 = 2147483646.5, which rounds to even 2147483646. Offset -2^31 from centre
    // 0 is the lowest int32 and is still placed, so the accepted range is exactly int32.
    EXPECT_EQ(PixelCoordinate(350.0, 2147483296.5), 2147483646);
    EXPECT_EQ(PixelCoordinate(0.0, -2147483648.0), std::numeric_limits<int32_t>::min());
}

} // namespace
} // namespace nebulor
