#include "simulation/IntegrationStep.h"

#include "display/BodyDrawing.h"
#include "simulation/ArithmeticError.h"
#include "support/SurfacePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace nebulor {
namespace {

// Ends the run as the window would, and counts how often it was asked to.
struct CountingOwner : RunOwner {
    explicit CountingOwner(SimulationState& s) : state(s) {}
    void StopRun() override {
        state.Running = false;
        ++stops;
    }
    SimulationState& state;
    int stops = 0;
};

class IntegrationStepTest : public testing::Test {
protected:
    // Places bodies 1.. at the given positions with the given masses, radius 3, and starts a run on a
    // fresh 700 x 400 surface.
    void Start(std::initializer_list<Vector2> positions, std::initializer_list<double> masses) {
        state.BodyCount = static_cast<int32_t>(positions.size());
        int b = 1;
        for (const Vector2& p : positions) {
            state.Positions[0][b] = p;
            state.Radii[b++] = 3;
        }
        b = 1;
        for (const double m : masses) {
            state.Masses[b++] = m;
        }
        StartRun();
    }
    void StartRun() {
        PrepareRun(state);
        state.Running = true;
        drawing.RedrawBodies(700, 400, 0);
    }
    void Step() { SimulationStep(state, drawing, owner); }
    // The picture that a fresh redraw of the current buffer gives.
    std::vector<Pixel> FreshPicture() {
        return RedrawnPixels(state, surface.Width(), surface.Height(), state.CurrentBuffer);
    }
    void EraseEveryBody() {
        for (int b = 1; b <= LastBody(state); ++b) {
            drawing.DrawBody(state.CurrentBuffer, b);
        }
    }

    SimulationState state;
    Surface surface;
    BodyDrawing drawing{state, surface};
    CountingOwner owner{state};
};

TEST_F(IntegrationStepTest, ForceConstantIsHeldInExtendedPrecision) {
    EXPECT_EQ(ForceConstant, 0.06515625L);
    EXPECT_NE(ForceConstant, static_cast<long double>(0.06515625));
    EXPECT_EQ(static_cast<double>(ForceConstant * 1024), 66.72);
}

TEST_F(IntegrationStepTest, FirstStepFromTheDefaultState) {
    SetDefaultState(state);
    StartRun();
    Step();

    // Distance 150, exact; one rounding per stored value.
    const double k = static_cast<double>(0.06515625L / ((150.0L * 150.0L) * 150.0L));
    const double fx = static_cast<double>((150.0L - 0.0L) * k);
    const double a1x = static_cast<double>(0.0L + static_cast<long double>(fx) * 1.0L);
    const double a2x = static_cast<double>(0.0L - static_cast<long double>(fx) * 2000.0L);
    EXPECT_NEAR(k, 1.9e-8, 0.05e-8);
    EXPECT_EQ(state.Accelerations[1].x, a1x);
    EXPECT_EQ(state.Accelerations[1].y, 0.0);
    EXPECT_EQ(state.Accelerations[2].x, a2x);
    EXPECT_EQ(state.Accelerations[2].y, 0.0);
    EXPECT_NEAR(a1x, 2.9e-6, 0.05e-6);
    EXPECT_NEAR(a2x, -5.8e-3, 0.05e-3);
    EXPECT_EQ(state.Velocities[1].x, a1x);
    EXPECT_EQ(state.Velocities[1].y, 0.0);
    EXPECT_EQ(state.Velocities[2].x, a2x);
    EXPECT_EQ(state.Velocities[2].y, 15.0 / 32.0);
    EXPECT_EQ(state.Positions[1][1].x, a1x);
    EXPECT_EQ(state.Positions[1][1].y, 0.0);
    EXPECT_EQ(state.Positions[1][2].x, static_cast<double>(150.0L + a2x));
    EXPECT_EQ(state.Positions[1][2].y, 15.0 / 32.0);
    EXPECT_EQ(state.CurrentBuffer, 1);
    EXPECT_EQ(state.NextBuffer, 2);
    EXPECT_EQ(state.Positions[0][2].x, 150.0);
    EXPECT_TRUE(state.Running);
    EXPECT_EQ(owner.stops, 0);
}

// Values chosen so that plain double arithmetic, or a constant held as a double, differs in the last bit
// of the distance, the factor, the forces, the accelerations, the velocities and a position.
TEST_F(IntegrationStepTest, EveryStoredValueIsRoundedOnceFromExtendedPrecision) {
    state.BodyCount = 2;
    state.Positions[0][1] = {-3.2, -193.8};
    state.Positions[0][2] = {8.7, -195.8};
    state.Masses[1] = 3207.3;
    state.Masses[2] = 2419.5;
    state.StartVelocities[1] = {25.0, 9.7};
    state.StartVelocities[2] = {14.8, 13.8};
    StartRun();
    const Vector2 v1 = state.Velocities[1];
    const Vector2 v2 = state.Velocities[2];
    EXPECT_EQ(v1.y, 0.303125);
    Step();

    using L = long double;
    const L x1 = -3.2, y1 = -193.8, x2 = 8.7, y2 = -195.8;
    const double d = static_cast<double>(std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)));
    const double k = static_cast<double>(0.06515625L / ((static_cast<L>(d) * d) * d));
    const double fx = static_cast<double>((x2 - x1) * k);
    const double fy = static_cast<double>((y2 - y1) * k);
    const double a1x = static_cast<double>(0.0L + static_cast<L>(fx) * 2419.5);
    const double a1y = static_cast<double>(0.0L + static_cast<L>(fy) * 2419.5);
    const double a2x = static_cast<double>(0.0L - static_cast<L>(fx) * 3207.3);
    const double a2y = static_cast<double>(0.0L - static_cast<L>(fy) * 3207.3);
    const double v1x = static_cast<double>(static_cast<L>(v1.x) + a1x);
    const double v1y = static_cast<double>(static_cast<L>(v1.y) + a1y);
    const double v2x = static_cast<double>(static_cast<L>(v2.x) + a2x);
    const double v2y = static_cast<double>(static_cast<L>(v2.y) + a2y);

    state.CurrentBuffer = 0;
    EXPECT_EQ(BodyDistance(state, 1, 2), d);
    EXPECT_EQ(BodyDistance(state, 2, 1), d);
    EXPECT_NE(d, std::sqrt((-3.2 - 8.7) * (-3.2 - 8.7) + (-193.8 + 195.8) * (-193.8 + 195.8)));
    EXPECT_EQ(state.Accelerations[1].x, a1x);
    EXPECT_EQ(state.Accelerations[1].y, a1y);
    EXPECT_EQ(state.Accelerations[2].x, a2x);
    EXPECT_EQ(state.Accelerations[2].y, a2y);
    EXPECT_EQ(state.Velocities[1].x, v1x);
    EXPECT_EQ(state.Velocities[1].y, v1y);
    EXPECT_EQ(state.Velocities[2].x, v2x);
    EXPECT_EQ(state.Velocities[2].y, v2y);
    EXPECT_EQ(state.Positions[1][1].x, static_cast<double>(x1 + v1x));
    EXPECT_EQ(state.Positions[1][1].y, static_cast<double>(y1 + v1y));
    EXPECT_EQ(state.Positions[1][2].x, static_cast<double>(x2 + v2x));
    EXPECT_EQ(state.Positions[1][2].y, static_cast<double>(y2 + v2y));
}

TEST_F(IntegrationStepTest, HaltsBelowTheCloseApproachDistanceOnly) {
    const double below = std::nextafter(5.0, 0.0);
    const struct {
        const char* name;
        Vector2 second;
        bool halts;
    } cases[] = {
        {"exactly 5 along x", {5.0, 0.0}, false},
        {"exactly 5 on a 3-4-5 diagonal", {-3.0, 4.0}, false},
        {"the double below 5", {below, 0.0}, true},
        {"coincident", {0.0, 0.0}, true},
        {"not a number", {std::numeric_limits<double>::quiet_NaN(), 0.0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner.stops = 0;
        Start({{0.0, 0.0}, c.second}, {1.0, 1.0});
        Step();
        EXPECT_EQ(owner.stops, c.halts ? 1 : 0);
        EXPECT_EQ(state.Running, !c.halts);
        // A halt adds no force; otherwise body 1 is pulled towards body 2.
        EXPECT_EQ(state.Accelerations[1].x == 0.0 && state.Accelerations[1].y == 0.0, c.halts);
        EXPECT_EQ(state.CurrentBuffer, c.halts ? 0 : 1);
    }
}

TEST_F(IntegrationStepTest, NoBodiesOnlyResetsAndRotates) {
    for (const int count : {0, -4}) {
        SCOPED_TRACE(count);
        state.BodyCount = count;
        state.Accelerations[1] = {1.0, 2.0};
        state.Accelerations[MaxBodies] = {3.0, 4.0};
        state.Velocities[1] = {1.0, 1.0};
        StartRun();
        surface.TakeChangedArea();
        Step();
        EXPECT_EQ(state.Accelerations[1].x, 0.0);
        EXPECT_EQ(state.Accelerations[MaxBodies].y, 0.0);
        EXPECT_EQ(state.Velocities[1].x, 1.0);
        EXPECT_EQ(state.CurrentBuffer, 1);
        EXPECT_EQ(state.NextBuffer, 2);
        EXPECT_TRUE(surface.TakeChangedArea().IsEmpty());
        EXPECT_TRUE(AllWhite(surface));
    }
}

TEST_F(IntegrationStepTest, OneBodyMovesInAStraightLine) {
    state.BodyCount = 1;
    state.Positions[0][1] = {-100.0, 20.0};
    state.StartVelocities[1] = {40.0, -16.0}; // 1.25 and -0.5 per step, exact
    state.Masses[1] = 1e6;
    state.Radii[1] = 4;
    StartRun();
    for (int n = 1; n <= 64; ++n) {
        Step();
        EXPECT_EQ(state.Positions[state.CurrentBuffer][1].x, -100.0 + 1.25 * n);
        EXPECT_EQ(state.Positions[state.CurrentBuffer][1].y, 20.0 - 0.5 * n);
    }
    EXPECT_EQ(Pixels(surface), FreshPicture());
}

TEST_F(IntegrationStepTest, BufferIndicesRotateAndLeaveTheStartConfiguration) {
    SetDefaultState(state);
    StartRun();
    const int expected[][2] = {{1, 2}, {2, 1}, {1, 2}, {2, 1}};
    for (const auto& [current, next] : expected) {
        Step();
        EXPECT_EQ(state.CurrentBuffer, current);
        EXPECT_EQ(state.NextBuffer, next);
        EXPECT_EQ(Pixels(surface), FreshPicture());
    }
    EXPECT_EQ(state.Positions[0][2].x, 150.0);
    EXPECT_EQ(state.Positions[0][2].y, 0.0);
}

TEST_F(IntegrationStepTest, HaltInTheFirstStepAdvancesBufferZeroInPlace) {
    // Bodies 1 and 2 are close; body 3 is far away and pulls both.
    Start({{0.0, 0.0}, {0.0, 3.0}, {200.0, 0.0}}, {1.0, 1.0, 1000.0});
    state.Velocities[1] = {0.5, 0.25};
    const std::vector<Pixel> before = Pixels(surface);
    Step();

    const double k = static_cast<double>(0.06515625L / ((200.0L * 200.0L) * 200.0L));
    const double fx = static_cast<double>(200.0L * k);
    const double a1x = static_cast<double>(0.0L + static_cast<long double>(fx) * 1000.0L);
    EXPECT_EQ(owner.stops, 1);
    EXPECT_FALSE(state.Running);
    EXPECT_EQ(state.CurrentBuffer, 0);
    EXPECT_EQ(state.NextBuffer, 3);
    // The close pair still feels body 3, and only body 3.
    EXPECT_EQ(state.Accelerations[1].x, a1x);
    EXPECT_EQ(state.Accelerations[1].y, 0.0);
    EXPECT_EQ(state.Positions[0][1].x, static_cast<double>(0.0L + static_cast<double>(0.5L + a1x)));
    EXPECT_EQ(state.Positions[0][1].y, 0.25);

    // The picture is the one of the step's start, with the pair painted red over it.
    EXPECT_EQ(surface.PixelAt(350, 200), Red);
    EXPECT_EQ(surface.PixelAt(347, 199), Red);
    EXPECT_EQ(surface.PixelAt(350, 196), Red);
    EXPECT_EQ(surface.PixelAt(550, 200), before[200 * 700 + 550]);
    EXPECT_EQ(surface.PixelAt(550, 200), Blue);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 700; ++x) {
            const Pixel p = surface.PixelAt(x, y);
            if (p != Red) {
                ASSERT_EQ(p, before[y * 700 + x]) << x << ", " << y;
            }
        }
    }
    // A later redraw shows the bodies one step on, in the normal style.
    drawing.RedrawBodies(700, 400, state.CurrentBuffer);
    EXPECT_EQ(surface.PixelAt(350, 200), Blue);
    EXPECT_EQ(surface.PixelAt(550, 200), Blue);
    EXPECT_EQ(surface.Style().Mode, PenMode::NotXor);
}

TEST_F(IntegrationStepTest, HaltInALaterStepKeepsBufferZero) {
    // Zero masses: body 2 closes in on body 1 by 3 per step, from 10 to 7 to 4.
    Start({{-5.0, 0.0}, {5.0, 0.0}}, {0.0, 0.0});
    state.Velocities[1] = {3.0, 0.0};
    Step();
    Step();
    EXPECT_TRUE(state.Running);
    const std::vector<Pixel> shown = Pixels(surface);
    Step();
    EXPECT_FALSE(state.Running);
    EXPECT_EQ(owner.stops, 1);
    EXPECT_EQ(state.CurrentBuffer, 2);
    EXPECT_EQ(state.NextBuffer, 1);
    EXPECT_EQ(state.Positions[2][1].x, 4.0); // written in place by the halting step
    EXPECT_EQ(state.Positions[1][1].x, -2.0);
    EXPECT_EQ(state.Positions[0][1].x, -5.0);
    // Frozen at x = 1 and 5: columns 348..353 and 352..357, solid red.
    for (int x = 348; x <= 357; ++x) {
        EXPECT_EQ(surface.PixelAt(x, 200), Red) << x;
    }
    EXPECT_EQ(surface.PixelAt(347, 200), shown[200 * 700 + 347]);
    EXPECT_EQ(surface.PixelAt(358, 200), White);

    // Start begins again from the start configuration.
    StartRun();
    EXPECT_EQ(state.Positions[state.CurrentBuffer][1].x, -5.0);
    EXPECT_EQ(surface.PixelAt(350, 200), White);
}

TEST_F(IntegrationStepTest, EveryClosePairIsPaintedAndStopsTheRun) {
    Start({{-100.0, 0.0}, {-100.0, 4.0}, {100.0, 0.0}, {104.0, 0.0}, {0.0, -150.0}},
          {1.0, 1.0, 1.0, 1.0, 1.0});
    Step();
    EXPECT_EQ(owner.stops, 2);
    EXPECT_EQ(state.CurrentBuffer, 0);
    EXPECT_EQ(state.NextBuffer, 3);
    EXPECT_EQ(surface.PixelAt(250, 198), Red);
    EXPECT_EQ(surface.PixelAt(250, 194), Red);
    EXPECT_EQ(surface.PixelAt(450, 200), Red);
    EXPECT_EQ(surface.PixelAt(454, 200), Red);
    EXPECT_EQ(surface.PixelAt(350, 350), Blue);
    EXPECT_EQ(surface.Style().Mode, PenMode::NotXor);
}

// The default orbit (apoapsis 150, periapsis about 22) for many revolutions: every step erases exactly
// what it drew, so nothing is left once the bodies are erased.
TEST_F(IntegrationStepTest, LongBoundOrbitLeavesNoTrails) {
    SetDefaultState(state);
    StartRun();
    double closest = 150.0;
    for (int n = 0; n < 20000; ++n) {
        Step();
        closest = std::min(closest, BodyDistance(state, 1, 2));
    }
    EXPECT_EQ(owner.stops, 0);
    EXPECT_LT(closest, 30.0);
    EXPECT_EQ(Pixels(surface), FreshPicture());
    EraseEveryBody();
    EXPECT_TRUE(AllWhite(surface));
}

TEST_F(IntegrationStepTest, ArithmeticFaultsEndTheRunBeforeTheyAreReported) {
    constexpr double huge = std::numeric_limits<double>::max();
    const struct {
        const char* name;
        std::function<void(SimulationState&)> setUp;
        const char* message; // nullptr: no fault
        int stops;
        bool moved; // whether the step completed before the fault was found
    } cases[] = {
        {"distance beyond the double range",
         [](SimulationState& s) {
             s.Positions[0][1] = {-1e308, 0.0};
             s.Positions[0][2] = {1e308, 0.0};
         },
         OverflowMessage, 1, false},
        {"position beyond the double range",
         [](SimulationState& s) {
             s.Positions[0][1] = {huge, 0.0};
             s.Velocities[1] = {huge, 0.0};
         },
         OverflowMessage, 1, true},
        {"velocity beyond the double range",
         [](SimulationState& s) {
             s.Velocities[1] = {-huge, 0.0};
             s.Masses[2] = -huge; // pushes body 1 on, away from body 2
         },
         OverflowMessage, 1, true},
        {"positions already infinite",
         [](SimulationState& s) {
             s.Positions[0][1] = {std::numeric_limits<double>::infinity(), 0.0};
             s.Positions[0][2] = {std::numeric_limits<double>::infinity(), 0.0};
         },
         InvalidOperationMessage, 2, false}, // a distance that is not a number halts too
        {"far beyond the pixel range but finite",
         [](SimulationState& s) {
             s.Positions[0][1] = {1e200, -1e200};
             s.Velocities[1] = {1e199, 0.0};
         },
         nullptr, 0, true},
        {"a fault flagged before the step",
         [](SimulationState&) { std::feraiseexcept(FE_OVERFLOW | FE_INVALID); }, nullptr, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner.stops = 0;
        Start({{-20.0, 0.0}, {20.0, 0.0}}, {1.0, 1.0});
        c.setUp(state);
        drawing.RedrawBodies(700, 400, 0);
        const SimulationState before = state;
        const std::vector<Pixel> picture = Pixels(surface);
        std::string thrown;
        try {
            Step();
        } catch (const ArithmeticError& error) {
            thrown = error.what();
            EXPECT_FALSE(state.Running);
        }
        EXPECT_EQ(owner.stops, c.stops);
        EXPECT_EQ(thrown, c.message ? c.message : "");
        EXPECT_EQ(state.CurrentBuffer, c.moved ? 1 : 0);
        if (c.moved) {
            EXPECT_EQ(Pixels(surface), FreshPicture());
        } else {
            EXPECT_EQ(Pixels(surface), picture);
            EXPECT_EQ(state.Velocities[1].x, before.Velocities[1].x);
        }
        EraseEveryBody();
        EXPECT_TRUE(AllWhite(surface));
    }
}

} // namespace
} // namespace nebulor
