#include "simulation/IntegrationStep.h"

#include "display/BodyDrawing.h"
#include "simulation/ArithmeticError.h"
#include "support/SurfacePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace nebulor {
namespace {

// Overflow and an invalid operation in extended arithmetic, left flagged as a step begins. The operands are
// read at run time, so that the compiler cannot work them out beforehand and drop the faults.
void RaiseFaultsOutsideAStep() {
    volatile double two = 2.0;
    volatile double minusOne = -1.0;
    [[maybe_unused]] volatile double results[2];
    results[0] = static_cast<double>(ExtendedFromBits({0x7FFE, 0xFFFFFFFFFFFFFFFF}) * two);
    results[1] = static_cast<double>(Sqrt(Extended(minusOne)));
    ASSERT_EQ(RaisedFaults(), OverflowFault | InvalidOperationFault);
}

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
        drawing.RedrawBodies(700, 400, 0);
    }
    StepOutcome Step() { return SimulationStep(state, drawing); }
    // What whoever runs the step does with a halt: the close pairs painted over the picture.
    void PaintPairs(const StepOutcome& outcome) {
        for (const ClosePair& pair : outcome.Pairs) {
            drawing.HighlightPair(pair);
        }
    }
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
};

// Expected values below were worked out with exact fractions, independently of the code: every
// operation rounded to a 64-bit significand (to nearest, ties to even), every stored value then rounded
// to double once, ForceConstant being 0.06515625 rounded to 64 bits.

TEST_F(IntegrationStepTest, FirstStepFromTheDefaultState) {
    SetDefaultState(state);
    StartRun();
    const StepOutcome outcome = Step();

    // d = 150 exactly; k = 0.06515625 / 150^3 = 0x1.4baabb339875bp-26; fx = 150 k. Body 1 gains fx times
    // the mass 1 of body 2, body 2 loses fx times the mass 2000 of body 1.
    const double a1x = 0x1.84ac136076a9fp-19; // 2.89583e-6
    const double a2x = -0x1.7b900aec33e1fp-8; // -5.79167e-3
    const double x2 = 0x1.2bfd08dfea27ap+7;   // 150 + a2x = 149.994208
    EXPECT_EQ(state.Accelerations[1].x, a1x);
    EXPECT_EQ(state.Accelerations[1].y, 0.0);
    EXPECT_EQ(state.Accelerations[2].x, a2x);
    EXPECT_EQ(state.Accelerations[2].y, 0.0);
    EXPECT_EQ(state.Velocities[1].x, a1x);
    EXPECT_EQ(state.Velocities[1].y, 0.0);
    EXPECT_EQ(state.Velocities[2].x, a2x);
    EXPECT_EQ(state.Velocities[2].y, 15.0 / 32.0);
    EXPECT_EQ(state.Positions[1][1].x, a1x);
    EXPECT_EQ(state.Positions[1][1].y, 0.0);
    EXPECT_EQ(state.Positions[1][2].x, x2);
    EXPECT_EQ(state.Positions[1][2].y, 15.0 / 32.0);
    EXPECT_EQ(state.CurrentBuffer, 1);
    EXPECT_EQ(state.NextBuffer, 2);
    EXPECT_EQ(state.Positions[0][2].x, 150.0);
    EXPECT_FALSE(outcome.EndsRun());
    // The description's approximations: k about 1.9e-8, accelerations about 2.9e-6 and -5.8e-3, the
    // light body pulled 2000 times as hard.
    EXPECT_NEAR(state.Accelerations[1].x / 150, 1.9e-8, 0.05e-8);
    EXPECT_NEAR(state.Accelerations[1].x, 2.9e-6, 0.05e-6);
    EXPECT_NEAR(state.Accelerations[2].x, -5.8e-3, 0.05e-3);
    EXPECT_EQ(state.Accelerations[2].x, -2000 * state.Accelerations[1].x);
    state.CurrentBuffer = 0;
    EXPECT_EQ(BodyDistance(state, 1, 2), 150.0);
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
    EXPECT_EQ(state.Velocities[1].y, 0.303125);
    Step();

    // The inputs are the doubles nearest the decimals above. Worked as described at the top:
    //   d = sqrt((x2 - x1)^2 + (y2 - y1)^2) = 0x1.822404e605c99p+3 (12.0669; plain doubles give ...c98p+3)
    //   k = 0.06515625 / d^3 = 0x1.37121cc602095p-15 (the constant as a double gives ...094p-15)
    //   fx = (x2 - x1) k = 0x1.ceb7be0023077p-12, fy = (y2 - y1) k = -2 k
    //   a1 = (fx, fy) m2, a2 = -(fx, fy) m1; v = v0 + a; p = p0 + v
    // clang-format off
    const struct {
        const char* name;
        double actual;
        double expected;
    } values[] = {
        {"a1.x", state.Accelerations[1].x,  0x1.11539943a4b11p+0},  // 1.06768
        {"a1.y", state.Accelerations[1].y, -0x1.6f7f75de2d07ep-3},  // -0.179442
        {"a2.x", state.Accelerations[2].x, -0x1.6a52a9decb6ddp+0},  // -1.41532
        {"a2.y", state.Accelerations[2].y,  0x1.e72827160b107p-3},  // 0.237870
        {"v1.x", state.Velocities[1].x,     0x1.d9539943a4b11p+0},  // 1.84893
        {"v1.y", state.Velocities[1].y,     0x1.fa9aaddd3f89cp-4},  // 0.123683
        {"v2.x", state.Velocities[2].x,    -0x1.e7d886f0ca0edp-1},  // -0.952824
        {"v2.y", state.Velocities[2].y,     0x1.5696d6924f90fp-1},  // 0.669120
        {"p1.x", state.Positions[1][1].x,  -0x1.59df99ef8e823p+0},  // -1.35107
        {"p1.y", state.Positions[1][1].y,  -0x1.835a4643ddf1bp+7},  // -193.676
        {"p2.x", state.Positions[1][2].x,   0x1.efd1bbeeb38aep+2},  // 7.74718
        {"p2.y", state.Positions[1][2].y,  -0x1.864302c3074a1p+7},  // -195.131
    };
    // clang-format on
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(v.actual, v.expected);
    }

    const double d = 0x1.822404e605c99p+3;
    const double k = 0x1.37121cc602095p-15;
    state.CurrentBuffer = 0;
    EXPECT_EQ(BodyDistance(state, 1, 2), d);
    EXPECT_EQ(BodyDistance(state, 2, 1), d);
    EXPECT_NE(d, std::sqrt((-3.2 - 8.7) * (-3.2 - 8.7) + (-193.8 + 195.8) * (-193.8 + 195.8)));
    EXPECT_NE(k, 0.06515625 / ((d * d) * d));
}

// Each body pulled by the other two: every acceleration is a sum of two terms, so an update summed in
// double (its product and its sum each rounded to a double) would show. The inputs are the doubles nearest
// the decimals; the values are worked as described at the top by tests/support/ExactStep.py, which also
// finds what each update summed in double changes: ai.x a1.x, ai.y a1.y, aj.x a3.x and aj.y a3.y.
TEST_F(IntegrationStepTest, AccelerationsOfBodiesPulledByTwoAreSummedInExtendedPrecision) {
    state.BodyCount = 3;
    state.Positions[0][1] = {16.0, 58.7};
    state.Positions[0][2] = {98.8, 31.6};
    state.Positions[0][3] = {-50.0, 95.4};
    state.StartVelocities[1] = {7.1, -8.9};
    state.StartVelocities[2] = {8.4, 2.7};
    state.StartVelocities[3] = {-4.8, -0.5};
    state.Masses[1] = 974.4;
    state.Masses[2] = 2347.1;
    state.Masses[3] = 1259.6;
    StartRun();
    EXPECT_FALSE(Step().EndsRun());

    // clang-format off
    const struct {
        const char* name;
        double actual;
        double expected;
    } values[] = {
        {"a1.x", state.Accelerations[1].x,  0x1.aea475c47bf71p-8},  // 0.00657108
        {"a1.y", state.Accelerations[1].y,  0x1.7cf205b5519bep-11}, // 0.000726596
        {"a2.x", state.Accelerations[2].x, -0x1.62c909aee9b5dp-7},  // -0.0108272
        {"a2.y", state.Accelerations[2].y,  0x1.f6bff715fe79ep-9},  // 0.00383568
        {"a3.x", state.Accelerations[3].x,  0x1.ee8731c8b9a47p-7},  // 0.0150918
        {"a3.y", state.Accelerations[3].y, -0x1.f93da1fdff229p-8},  // -0.00770936
        {"p1.x", state.Positions[1][1].x,   0x1.03a7b71429149p+4},  // 16.2284
        {"p1.y", state.Positions[1][1].y,   0x1.d3617cf205b56p+5},  // 58.4226
        {"p2.x", state.Positions[1][2].x,   0x1.8c34e9b7b288bp+6},  // 99.0517
        {"p2.y", state.Positions[1][2].y,   0x1.fb02e932ebe33p+4},  // 31.6882
        {"p3.x", state.Positions[1][3].x,  -0x1.91144ac016a7ap+5},  // -50.1349
        {"p3.y", state.Positions[1][3].y,   0x1.7d81b4a311a1ap+6},  // 95.3767
    };
    // clang-format on
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(v.actual, v.expected);
    }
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
        Start({{0.0, 0.0}, c.second}, {1.0, 1.0});
        const StepOutcome outcome = Step();
        EXPECT_EQ(outcome.Pairs.Size(), c.halts ? 1u : 0u);
        EXPECT_EQ(outcome.Fault, nullptr);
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
    const StepOutcome outcome = Step();

    // Worked as described above: k = 0.06515625 / 200^3, fx = 200 k, a1x = 1000 fx, which is the double
    // nearest 0.06515625 * 1000 / 200^2 = 0.00162890625; body 1 then moves by 0.5 + a1x.
    const double a1x = 0x1.ab020c49ba5e3p-10;
    ASSERT_EQ(outcome.Pairs.Size(), 1u);
    const ClosePair& pair = *outcome.Pairs.begin();
    EXPECT_EQ(pair.First, 1);
    EXPECT_EQ(pair.Second, 2);
    EXPECT_EQ(outcome.Fault, nullptr);
    EXPECT_EQ(state.CurrentBuffer, 0);
    EXPECT_EQ(state.NextBuffer, 3);
    // The close pair still feels body 3, and only body 3.
    EXPECT_EQ(state.Accelerations[1].x, a1x);
    EXPECT_EQ(state.Accelerations[1].y, 0.0);
    EXPECT_EQ(state.Positions[0][1].x, 0x1.00d5810624dd3p-1);
    EXPECT_EQ(state.Positions[0][1].y, 0.25);

    // The picture is the one of the step's start, and the pair is where it shows.
    EXPECT_EQ(Pixels(surface), before);
    EXPECT_EQ(pair.FirstAt.x, 0.0);
    EXPECT_EQ(pair.FirstAt.y, 0.0);
    EXPECT_EQ(pair.SecondAt.y, 3.0);
    PaintPairs(outcome);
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
    EXPECT_FALSE(Step().EndsRun());
    EXPECT_FALSE(Step().EndsRun());
    const std::vector<Pixel> shown = Pixels(surface);
    const StepOutcome outcome = Step();
    EXPECT_EQ(outcome.Pairs.Size(), 1u);
    EXPECT_EQ(Pixels(surface), shown);
    PaintPairs(outcome);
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

TEST_F(IntegrationStepTest, EveryClosePairIsReportedInTheOrderVisited) {
    Start({{-100.0, 0.0}, {-100.0, 4.0}, {100.0, 0.0}, {104.0, 0.0}, {0.0, -150.0}},
          {1.0, 1.0, 1.0, 1.0, 1.0});
    const StepOutcome outcome = Step();
    std::vector<std::pair<int, int>> pairs;
    for (const ClosePair& pair : outcome.Pairs) {
        pairs.emplace_back(pair.First, pair.Second);
    }
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
    PaintPairs(outcome);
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
    int halts = 0;
    for (int n = 0; n < 20000; ++n) {
        halts += Step().EndsRun();
        closest = std::min(closest, BodyDistance(state, 1, 2));
    }
    EXPECT_EQ(halts, 0);
    EXPECT_LT(closest, 30.0);
    EXPECT_EQ(Pixels(surface), FreshPicture());
    EraseEveryBody();
    EXPECT_TRUE(AllWhite(surface));
}

TEST_F(IntegrationStepTest, ArithmeticFaultsAreReportedWithTheBodiesShownWhereTheStateHasThem) {
    constexpr double huge = std::numeric_limits<double>::max();
    const struct {
        const char* name;
        std::function<void(SimulationState&)> setUp;
        const char* message; // nullptr: no fault
        std::size_t closePairs;
        bool moved; // whether the step completed before the fault was found
    } cases[] = {
        {"distance beyond the double range",
         [](SimulationState& s) {
             s.Positions[0][1] = {-1e308, 0.0};
             s.Positions[0][2] = {1e308, 0.0};
         },
         OverflowMessage, 0, false},
        {"position beyond the double range",
         [](SimulationState& s) {
             s.Positions[0][1] = {huge, 0.0};
             s.Velocities[1] = {huge, 0.0};
         },
         OverflowMessage, 0, true},
        {"velocity beyond the double range",
         [](SimulationState& s) {
             s.Velocities[1] = {-huge, 0.0};
             s.Masses[2] = -huge; // pushes body 1 on, away from body 2
         },
         OverflowMessage, 0, true},
        {"positions already infinite",
         [](SimulationState& s) {
             s.Positions[0][1] = {std::numeric_limits<double>::infinity(), 0.0};
             s.Positions[0][2] = {std::numeric_limits<double>::infinity(), 0.0};
         },
         InvalidOperationMessage, 1, false}, // a distance that is not a number halts too
        {"far beyond the pixel range but finite",
         [](SimulationState& s) {
             s.Positions[0][1] = {1e200, -1e200};
             s.Velocities[1] = {1e199, 0.0};
         },
         nullptr, 0, true},
        {"a fault flagged before the step", [](SimulationState&) { RaiseFaultsOutsideAStep(); }, nullptr, 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{-20.0, 0.0}, {20.0, 0.0}}, {1.0, 1.0});
        c.setUp(state);
        drawing.RedrawBodies(700, 400, 0);
        const SimulationState before = state;
        const std::vector<Pixel> picture = Pixels(surface);
        const StepOutcome outcome = Step();
        EXPECT_EQ(outcome.Pairs.Size(), c.closePairs);
        EXPECT_STREQ(outcome.Fault, c.message);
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
