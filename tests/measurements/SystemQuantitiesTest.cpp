// The whole system's numbers against hand-worked values, and what the step keeps of them over long runs.

#include "measurements/Measurements.h"
#include "simulation/IntegrationStep.h"
#include "support/OpenedScene.h"
#include "support/PreparedState.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace nebulor {
namespace {

// G in the table's units, as the help gives it.
constexpr long double G = 66.72L;

struct NoDrawing final : StepDrawing {
    void MoveBody(int, const Vector2&, const Vector2&) override {}
};

// A value worked out by hand: equal within rounding of the inputs to double, far below any slip in a
// formula (a lost 1/2, 32 or G shows at the first digit); a zero within the rounding of sums of order 100.
void ExpectValue(const std::optional<double>& actual, const std::optional<long double>& expected,
                 const char* what) {
    SCOPED_TRACE(what);
    if (!expected) {
        EXPECT_FALSE(actual) << *actual;
        return;
    }
    ASSERT_TRUE(actual);
    EXPECT_NEAR(*actual, static_cast<double>(*expected),
                1e-13 * std::fabs(static_cast<double>(*expected)) + 1e-11);
}

struct Expected {
    std::optional<long double> kinetic, potential, total, px, py, angular, xcm, ycm, vxcm, vycm;
};

struct Case {
    const char* name;
    std::vector<StartBody> bodies;
    Expected expected;
};

std::vector<Case> HandWorkedCases() {
    std::vector<Case> cases;
    {
        // Two bodies on a circular orbit about their centre of mass, which rests: each body's speed is its
        // share of V = sqrt(G (M + m) / r), and the energy -G M m / (2 r).
        const long double M = 2000, m = 1, r = 150;
        const long double V = std::sqrt(G * (M + m) / r);
        const double v1 = static_cast<double>(-V * m / (M + m));
        const double v2 = static_cast<double>(V * M / (M + m));
        cases.push_back({"circular orbit",
                         {{0, 0, 0, v1, 2000}, {150, 0, 0, v2, 1}},
                         {G * M * m / (2 * r), -G * M * m / r, -G * M * m / (2 * r), 0, 0,
                          M * m / (M + m) * r * V, m * r / (M + m), 0, 0, 0}});
    }
    {
        // The default scene: the comet at its farthest, at a third of its circular speed. About the centre of
        // mass, the angular momentum is the reduced mass's: 150 · 15 · 2000/2001, not the 2250 about the
        // origin.
        const long double U = -G * 2000 / 150;
        cases.push_back(
            {"ellipse",
             {{0, 0, 0, 0, 2000}, {150, 0, 0, 15, 1}},
             {112.5L, U, 112.5L + U, 0, 15, 150.0L * 15 * 2000 / 2001, 150.0L / 2001, 0, 0, 15.0L / 2001}});
        cases.push_back(
            {"hyperbolic pass",
             {{0, 0, 0, 0, 2000}, {150, 0, 0, 50, 1}},
             {1250, U, 1250 + U, 0, 50, 150.0L * 50 * 2000 / 2001, 150.0L / 2001, 0, 0, 50.0L / 2001}});
    }
    cases.push_back({"single body", {{10, -20, 4, 5, 3}}, {61.5L, 0, 61.5L, 12, 15, 0, 10, -20, 4, 5}});
    {
        // A massless body carries no energy and no momentum, and holds no potential energy with the star.
        const double v = static_cast<double>(std::sqrt(G * 1000 / 100));
        cases.push_back(
            {"body of mass 0", {{0, 0, 0, 0, 1000}, {100, 0, 0, v, 0}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    }
    {
        // Three bodies, the angular momentum as Σ m r × v less M R × V: -270 - 11 (90/11 · -3/11 - 200/11 ·
        // 5/11).
        const long double U = -G * (5.0L * 5 / 50 + 5.0L * 1 / 60 + 5.0L * 1 / std::sqrt(9700.0L));
        cases.push_back(
            {"three bodies",
             {{0, 0, 1, 0, 5}, {30, 40, 0, -1, 5}, {-60, 0, 0, 2, 1}},
             {7, U, 7 + U, 5, -3, -1700.0L / 11, 90.0L / 11, 200.0L / 11, 5.0L / 11, -3.0L / 11}});
    }
    cases.push_back({"no mass at all",
                     {{0, 0, 1, 0, 0}, {10, 0, 0, 1, 0}},
                     {0, 0, 0, 0, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}});
    cases.push_back({"two bodies at one point",
                     {{5, 5, 1, 0, 1}, {5, 5, 0, 0, 1}},
                     {0.5L, std::nullopt, std::nullopt, 1, 0, 0, 5, 5, 0.5L, 0}});
    return cases;
}

TEST(SystemQuantitiesTest, HandWorkedValues) {
    for (const Case& c : HandWorkedCases()) {
        SCOPED_TRACE(c.name);
        const SimulationState state = PreparedState(c.bodies);
        const Measurements measurements(state);
        const SystemQuantities q = measurements.System(state, 100);
        EXPECT_EQ(q.Step, 100);
        EXPECT_EQ(q.Time, 3.125);
        const Expected& e = c.expected;
        ExpectValue(q.Kinetic, e.kinetic, "kinetic");
        ExpectValue(q.Potential, e.potential, "potential");
        ExpectValue(q.Total, e.total, "total");
        ExpectValue(q.MomentumX, e.px, "px");
        ExpectValue(q.MomentumY, e.py, "py");
        ExpectValue(q.AngularMomentum, e.angular, "angular momentum");
        ExpectValue(q.CenterX, e.xcm, "xcm");
        ExpectValue(q.CenterY, e.ycm, "ycm");
        ExpectValue(q.CenterVx, e.vxcm, "vxcm");
        ExpectValue(q.CenterVy, e.vycm, "vycm");
        // Against itself: no change, where there is a total other than 0 to measure it by.
        if (e.total && *e.total != 0) {
            ASSERT_TRUE(q.RelativeChange);
            EXPECT_EQ(*q.RelativeChange, 0.0);
        } else {
            EXPECT_FALSE(q.RelativeChange);
        }
    }
}

// A change of 0.625 in a total of 2^59 + 0.5: both totals need 62 and 63 bits, which extended precision
// holds and a double (53) does not; in doubles the change would vanish.
TEST(SystemQuantitiesTest, TheRelativeChangeIsTakenInExtendedPrecision) {
    // The heavy body's kinetic energy is 2^59; the light one's 1/2, then 9/8. Far apart, their potential
    // energy (about -7.7e-11) lies below the last bit of either total.
    SimulationState state = PreparedState({{0, 0, 1, 0, 0x1p60}, {1e30, 0, 1, 0, 1}});
    const Measurements measurements(state);
    state.Velocities[2].x = 1.5 / 32;
    const SystemQuantities q = measurements.System(state, 1);
    ASSERT_TRUE(q.RelativeChange);
    const double expected = static_cast<double>(0.625L / (0x1p59L + 0.5L));
    EXPECT_NEAR(*q.RelativeChange, expected, 1e-15 * expected);
}

// Values beyond the double range are none, though the relative change, held in extended precision, is
// still known; measuring leaves no floating-point flag for the next step to blame itself for, and a flag
// raised before stays.
TEST(SystemQuantitiesTest, MeasuringRaisesNoFlag) {
    const SimulationState huge = PreparedState({{0, 0, 1e10, 0, 1e300}, {10, 0, 0, 0, 1e300}});
    const SimulationState together = PreparedState({{5, 5, 0, 0, 1}, {5, 5, 0, 0, 1}});
    std::feclearexcept(FE_ALL_EXCEPT);
    const SystemQuantities q = Measurements(huge).System(huge, 0);
    EXPECT_FALSE(q.Kinetic);
    EXPECT_FALSE(q.Potential);
    EXPECT_FALSE(q.Total);
    EXPECT_EQ(q.RelativeChange, 0.0);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    (void)Measurements(together).System(together, 0);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    std::feraiseexcept(FE_OVERFLOW);
    (void)Measurements(huge).System(huge, 0);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Total momentum over 100,000 steps changes by no more than the step's rounding allows. In exact arithmetic
// each pair's force, rounded once to fx, is added to one body times m_j and taken from the other times m_i,
// so Σ m a is 0. What rounding adds per step, per component, is at most u = 2^-53 times, for each body,
// |m| (|v after the step| + (N - 1) · the largest partial sum of its acceleration), and no partial sum
// exceeds ForceConstant Σ_j |m_j| / 5², the pull of every other mass from the closest distance a force
// is applied at. Measuring adds at most 2^-64 per term of the extended sum, and the rounding to double.
//
// In the ring scene every body but the star is massless: they pull the star by fx · 0 = 0, so its
// velocity (0) never changes, and they carry no momentum. The bound is 0 there: constant to the bit.
TEST(SystemQuantitiesTest, MomentumChangesByNoMoreThanRounding) {
    for (const char* scene : {"obroci.nbl", "dvojna-zvezda.nbl", "soncni-sistem.nbl"}) {
        SCOPED_TRACE(scene);
        SimulationState state = OpenedScene(std::string(NEBULOR_SCENES_DIR) + "/" + scene);
        const Measurements measurements(state);
        const SystemQuantities start = measurements.System(state, 0);
        const int n = state.BodyCount;
        const long double u = 0x1p-53L;
        const long double forceConstant = 417.0L / 6400; // 66.72 / 32², in lengths, masses and steps
        long double perStepPull =
            0; // Σ_b |m_b| (N - 1) ForceConstant Σ_{j≠b} |m_j| / 25, the same every step
        long double totalMass = 0;
        for (int b = 1; b <= n; ++b) {
            totalMass += std::fabs(state.Masses[b]);
        }
        for (int b = 1; b <= n; ++b) {
            perStepPull += std::fabs(state.Masses[b]) * (n - 1) * forceConstant *
                           (totalMass - std::fabs(state.Masses[b])) / 25;
        }
        long double drift = 0; // in the table's units
        long double largestMomentum = 0;
        NoDrawing none;
        for (int step = 1; step <= 100000; ++step) {
            ASSERT_FALSE(SimulationStep(state, none).EndsRun()) << step;
            long double speeds = 0;
            long double momentum = 0;
            for (int b = 1; b <= n; ++b) {
                const long double speed = std::fabs(state.Velocities[b].x) + std::fabs(state.Velocities[b].y);
                speeds += std::fabs(state.Masses[b]) * speed;
                momentum += std::fabs(state.Masses[b]) * speed * 32;
            }
            drift += u * (speeds + perStepPull) * 32;
            largestMomentum = std::max(largestMomentum, momentum);
        }
        const SystemQuantities end = measurements.System(state, 100000);
        const long double measuring = 2 * (n * 0x1p-63L * largestMomentum + u * largestMomentum);
        const long double bound = drift + measuring;
        SCOPED_TRACE(testing::Message() << "bound " << static_cast<double>(bound));
        EXPECT_LE(std::fabs(static_cast<long double>(*end.MomentumX) - *start.MomentumX), bound);
        EXPECT_LE(std::fabs(static_cast<long double>(*end.MomentumY) - *start.MomentumY), bound);
        if (std::string(scene) == "obroci.nbl") {
            EXPECT_EQ(bound, 0);
        }
    }
}

// The default scene's total energy swings as the comet swings by the Sun, and does not drift. The step
// (velocity first, then position) keeps a nearby energy: the state it leaves pairs each position with the
// velocity half a step before it, and that velocity Verlet keeps its energy to second order. So
//   E_measured - E_0 = -(h/2) Σ m v·a + second order,   h = 1 step,
// with Σ m v·a = 0 at the start (velocity across the line to the Sun). For Kepler's ellipse from the start
// (per unit of reduced mass, μ = G (M + m)) v·a = -μ ṙ / r², at most μ sqrt(μ/p) e max(sin θ (1 + e cos θ)²)
// / p². Second order, bounded by its size at the nearest point r_p with speed v_p: (1/8 + 1/12) a_p² h²
// from the half step and Verlet's own h² a² / 12, and h² v_p² μ / r_p³ / 12 from the curvature of the
// pull. Over 100,000 steps (228 turns) |relative change| stays below the sum, 0.175, and reaches the
// first-order swing, 0.139.
TEST(SystemQuantitiesTest, TheDefaultScenesEnergySwingsWithinItsBound) {
    const long double mu = G * 2001;
    const long double r0 = 150, v0 = 15;
    const long double a = 1 / (2 / r0 - v0 * v0 / mu);
    const long double e = r0 / a - 1; // the start is the farthest point
    const long double p = a * (1 - e * e);
    const long double energy = std::fabs(-mu / (2 * a)); // per unit of reduced mass
    long double shape = 0;
    for (int i = 0; i <= 100000; ++i) {
        const long double theta = std::numbers::pi_v<long double> * i / 100000;
        shape = std::max(shape, std::sin(theta) * (1 + e * std::cos(theta)) * (1 + e * std::cos(theta)));
    }
    // In steps: a time unit is 32 steps, so h = 1/32, and v·a carries h³, an energy h².
    const long double h = 1.0L / 32;
    const long double firstOrder = h / 2 * mu * std::sqrt(mu / p) * e * shape / (p * p) / energy;
    const long double rp = a * (1 - e);
    const long double ap = mu / (rp * rp);
    const long double vp2 = mu * (2 / rp - 1 / a);
    const long double secondOrder =
        h * h * ((1.0L / 8 + 1.0L / 12) * ap * ap + vp2 * mu / (rp * rp * rp) / 12) / energy;
    const long double bound = firstOrder + secondOrder;
    ASSERT_NEAR(static_cast<double>(firstOrder), 0.139, 0.001);
    ASSERT_NEAR(static_cast<double>(bound), 0.175, 0.001);

    SimulationState state = OpenedScene(NEBULOR_SCENES_DIR "/default.nbl");
    const Measurements measurements(state);
    NoDrawing none;
    long double largest = 0;
    for (int step = 1; step <= 100000; ++step) {
        ASSERT_FALSE(SimulationStep(state, none).EndsRun());
        const SystemQuantities q = measurements.System(state, step);
        ASSERT_TRUE(q.RelativeChange);
        largest = std::max(largest, static_cast<long double>(std::fabs(*q.RelativeChange)));
    }
    EXPECT_LE(largest, bound);
    EXPECT_GE(largest, 0.9L * firstOrder);
}

} // namespace
} // namespace nebulor
