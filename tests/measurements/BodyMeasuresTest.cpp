// Each body's speed, distance and osculating orbit about the heaviest body, against hand-worked values.

#include "measurements/Measurements.h"
#include "support/PreparedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace nebulor {
namespace {

constexpr long double G = 66.72L;
constexpr long double Pi = std::numbers::pi_v<long double>;

// Kepler's third law in the table's time unit, then in steps.
long double KeplerPeriod(long double a, long double mu) {
    return 2 * Pi * std::sqrt(a * a * a / mu) * 32;
}

struct Orbit {
    long double a, e, period;
};

struct ExpectedBody {
    long double speed;
    std::optional<long double> distance;
    std::optional<Orbit> orbit;
};

struct Case {
    const char* name;
    std::vector<StartBody> bodies;
    int heaviest;
    std::vector<ExpectedBody> expected;
};

std::vector<Case> HandWorkedCases() {
    std::vector<Case> cases;
    {
        // Relative speed sqrt(G (M + m) / r), shared so that the centre of mass rests: a circle of radius r.
        const long double M = 2000, m = 1, r = 150, mu = G * (M + m);
        const long double V = std::sqrt(mu / r);
        const double v1 = static_cast<double>(-V * m / (M + m));
        const double v2 = static_cast<double>(V * M / (M + m));
        cases.push_back({"circular orbit",
                         {{0, 0, 0, v1, 2000}, {150, 0, 0, v2, 1}},
                         1,
                         {{V * m / (M + m), std::nullopt, std::nullopt},
                          {V * M / (M + m), 150, Orbit{r, 0, KeplerPeriod(r, mu)}}}});
    }
    {
        // Across the line to the Sun and slower than a circle: the farthest point, r = a (1 + e), and the
        // energy v²/2 - μ/r = -μ/(2a).
        const long double mu = G * 2001, r = 150, v = 15;
        const long double a = 1 / (2 / r - v * v / mu);
        cases.push_back(
            {"ellipse",
             {{0, 0, 0, 0, 2000}, {150, 0, 0, 15, 1}},
             1,
             {{0, std::nullopt, std::nullopt}, {15, 150, Orbit{a, r / a - 1, KeplerPeriod(a, mu)}}}});
        // Faster than escape, sqrt(2 μ / r) = 42.2: no orbit.
        cases.push_back({"hyperbolic pass",
                         {{0, 0, 0, 0, 2000}, {150, 0, 0, 50, 1}},
                         1,
                         {{0, std::nullopt, std::nullopt}, {50, 150, std::nullopt}}});
        // Exactly at escape speed, energy 0 within rounding: parabolic or barely either way, never a
        // period worth the name. Just below it, a long ellipse.
        const long double escape = std::sqrt(2 * mu / r) * (1 - 1e-9L);
        const long double along = 1 / (2 / r - escape * escape / mu);
        cases.push_back({"ellipse just bound",
                         {{0, 0, 0, 0, 2000}, {150, 0, 0, static_cast<double>(escape), 1}},
                         1,
                         {{0, std::nullopt, std::nullopt},
                          {escape, 150, Orbit{along, 1 - 150 / along, KeplerPeriod(along, mu)}}}});
    }
    cases.push_back({"single body", {{10, -20, 3, 4, 7}}, 1, {{5, std::nullopt, std::nullopt}}});
    {
        // A massless body about the star: μ = G M.
        const long double mu = G * 1000, r = 100;
        const long double V = std::sqrt(mu / r);
        cases.push_back({"body of mass 0",
                         {{0, 0, 0, 0, 1000}, {0, -100, static_cast<double>(V), 0, 0}},
                         1,
                         {{0, std::nullopt, std::nullopt}, {V, 100, Orbit{r, 0, KeplerPeriod(r, mu)}}}});
    }
    {
        // Two of the greatest mass: the first in the table is the heaviest, and the other orbits it. Relative
        // to body 1, body 2 is at (30, 40) moving (-1, -1), body 3 at (-60, 0) moving (-1, 2); a from the
        // energy, e from e² = 1 - h²/(μ a) with h = x vy - y vx.
        const auto orbit = [](long double r, long double v2, long double h, long double mu) {
            const long double a = 1 / (2 / r - v2 / mu);
            return Orbit{a, std::sqrt(1 - h * h / (mu * a)), KeplerPeriod(a, mu)};
        };
        cases.push_back({"two of the greatest mass",
                         {{0, 0, 1, 0, 5}, {30, 40, 0, -1, 5}, {-60, 0, 0, 2, 1}},
                         1,
                         {{1, std::nullopt, std::nullopt},
                          {1, 50, orbit(50, 2, 10, G * 10)},
                          {2, 60, orbit(60, 5, -120, G * 6)}}});
    }
    // No mass anywhere: no pull, so no orbit, but distances all the same; the first body is the heaviest.
    cases.push_back({"no mass at all",
                     {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}},
                     1,
                     {{0, std::nullopt, std::nullopt}, {1, 10, std::nullopt}}});
    // A negative mass pushes: nothing is bound to it.
    cases.push_back({"negative heaviest",
                     {{0, 0, 0, 0, -5}, {10, 0, 0, 1, -7}},
                     1,
                     {{0, std::nullopt, std::nullopt}, {1, 10, std::nullopt}}});
    return cases;
}

void ExpectNear(double actual, long double expected, long double relative) {
    EXPECT_NEAR(actual, static_cast<double>(expected),
                static_cast<double>(relative * std::fabs(expected)) + 1e-12)
        << static_cast<double>(expected);
}

// The orbits' constants, written as bits so that every processor has them alike, are the extended values
// nearest 66.72 and π: 66.72 = 1668/25 lies in [2^6, 2^7), and 1668/25 · 2^57 = ...0A3D70A3 + 21/25 rounds
// up; π · 2^62 = 0xC90FDAA22168C234.C4C6... rounds up too.
TEST(BodyMeasuresTest, TheConstantsAreTheNearestExtendedValues) {
    EXPECT_EQ(ToBits(TableGravitationalConstant), (ExtendedBits{0x4005, 0x8570A3D70A3D70A4}));
    EXPECT_EQ(ToBits(ExtendedPi), (ExtendedBits{0x4000, 0xC90FDAA22168C235}));
}

TEST(BodyMeasuresTest, HandWorkedValues) {
    for (const Case& c : HandWorkedCases()) {
        SCOPED_TRACE(c.name);
        const SimulationState state = PreparedState(c.bodies);
        const Measurements measurements(state);
        EXPECT_EQ(measurements.Heaviest(), c.heaviest);
        for (int body = 1; body <= state.BodyCount; ++body) {
            SCOPED_TRACE(body);
            const ExpectedBody& expected = c.expected[body - 1];
            const BodyMeasures measures = measurements.Body(state, body);
            ASSERT_TRUE(measures.Speed);
            ExpectNear(*measures.Speed, expected.speed, 1e-15L);
            ASSERT_EQ(measures.Distance.has_value(), expected.distance.has_value());
            if (expected.distance) {
                ExpectNear(*measures.Distance, *expected.distance, 1e-15L);
            }
            ASSERT_EQ(measures.Orbit.has_value(), expected.orbit.has_value());
            if (expected.orbit) {
                // The just-bound ellipse is 1e9 times its start: its inputs' rounding grows as much.
                const long double tolerance = expected.orbit->a > 1e6 ? 1e-6L : 1e-13L;
                ExpectNear(measures.Orbit->SemiMajorAxis, expected.orbit->a, tolerance);
                ExpectNear(measures.Orbit->Eccentricity, expected.orbit->e, tolerance);
                ExpectNear(measures.Orbit->Period, expected.orbit->period, tolerance);
            }
            EXPECT_FALSE(measures.MeasuredPeriod); // no step taken yet
        }
    }
}

// A circle: an eccentricity near 0 read from the eccentricity vector, not from 1 - h²/(μa), whose two
// numbers near 1 would leave nothing but rounding (and could go below 0).
TEST(BodyMeasuresTest, ACircleHasNoEccentricityToSpeakOf) {
    const long double mu = G * 1000;
    for (const long double r : {10.0L, 123.456L, 1e5L}) {
        SCOPED_TRACE(static_cast<double>(r));
        const long double V = std::sqrt(mu / r);
        const SimulationState state =
            PreparedState({{0, 0, 0, 0, 1000}, {static_cast<double>(r), 0, 0, static_cast<double>(V), 0}});
        const BodyMeasures measures = Measurements(state).Body(state, 2);
        ASSERT_TRUE(measures.Orbit);
        // Rounding r and V to double moves the orbit by about 1e-16 of its size.
        EXPECT_LT(measures.Orbit->Eccentricity, 1e-15);
    }
}

} // namespace
} // namespace nebulor
