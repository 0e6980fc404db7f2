// The period the run shows: steps between passages through the direction each body had at Start.

#include "measurements/Measurements.h"
#include "simulation/IntegrationStep.h"
#include "support/PreparedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

namespace nebulor {
namespace {

constexpr long double G = 66.72L;

struct Case {
    const char* name;
    long double M, m, r;
    double direction; // of the start position from the heavy body, in radians
    int turn;         // +1 anticlockwise, -1 clockwise
};

// Two bodies on a circle of radius r about their resting centre of mass, the light one starting at
// `direction` from the heavy one.
SimulationState CircularOrbit(const Case& c) {
    const long double V = std::sqrt(G * (c.M + c.m) / c.r) * c.turn;
    const long double cx = std::cos(static_cast<long double>(c.direction));
    const long double cy = std::sin(static_cast<long double>(c.direction));
    const long double v1 = -V * c.m / (c.M + c.m);
    const long double v2 = V * c.M / (c.M + c.m);
    return PreparedState(
        {{0, 0, static_cast<double>(-cy * v1), static_cast<double>(cx * v1), static_cast<double>(c.M)},
         {static_cast<double>(c.r * cx), static_cast<double>(c.r * cy), static_cast<double>(-cy * v2),
          static_cast<double>(cx * v2), static_cast<double>(c.m)}});
}

// Every period measured over four turns lies within one step of 2π sqrt(r³ / (G (M + m))) time units of
// 32 steps; none is known before the first turn is complete, and the heavy body has none.
TEST(PeriodTrackerTest, ACircularOrbitsMeasuredPeriodIsKeplersWithinOneStep) {
    const Case cases[] = {
        {"r 60", 2000, 1, 60, 0, 1},
        {"r 150", 2000, 1, 150, 0, 1},
        {"r 300, clockwise", 2000, 1, 300, 0, -1},
        {"r 100, starting up and left", 2000, 1, 100, 2.5, 1},
        {"massless, r 200", 3000, 0, 200, -1.0, -1},
        {"equal masses, r 80", 1000, 1000, 80, 0.7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationState state = CircularOrbit(c);
        Measurements measurements(state);
        const long double kepler =
            2 * std::numbers::pi_v<long double> * std::sqrt(c.r * c.r * c.r / (G * (c.M + c.m))) * 32;
        const auto turns = static_cast<int64_t>(4 * kepler) + 1;
        std::vector<int64_t> periods;
        for (int64_t step = 1; step <= turns; ++step) {
            ASSERT_FALSE(SimulationStep(state, measurements.Periods()).EndsRun());
            const std::optional<int64_t> period = measurements.Body(state, 2).MeasuredPeriod;
            if (step < kepler - 1) {
                ASSERT_FALSE(period) << step;
            }
            if (period && (periods.empty() || step - periods.back() >= kepler - 1)) {
                periods.push_back(step);
                SCOPED_TRACE(step);
                EXPECT_LE(std::fabs(*period - kepler), 1.0L)
                    << *period << " against " << static_cast<double>(kepler);
            }
            EXPECT_FALSE(measurements.Body(state, 1).MeasuredPeriod);
        }
        EXPECT_EQ(measurements.Periods().Steps(), turns);
        EXPECT_EQ(periods.size(), 4u);
    }
}

// The default scene's comet on its ellipse: each passage through its start direction (its farthest point)
// comes a period after the one before, and the period shown is the difference, step for step.
TEST(PeriodTrackerTest, APeriodIsTheStepsBetweenTheLastTwoPassages) {
    SimulationState state = PreparedState({{0, 0, 0, 0, 2000}, {150, 0, 0, 15, 1}});
    Measurements measurements(state);
    // The passages found here from the state itself: the first step at which the comet, seen from the Sun,
    // is on or past the positive x axis coming from below.
    std::vector<int64_t> passages{0};
    double lastY = 0;
    for (int64_t step = 1; step <= 3000; ++step) {
        ASSERT_FALSE(SimulationStep(state, measurements.Periods()).EndsRun());
        const auto& at = state.Positions[state.CurrentBuffer];
        const double x = at[2].x - at[1].x;
        const double y = at[2].y - at[1].y;
        if (lastY < 0 && y >= 0 && x > 0) {
            passages.push_back(step);
        }
        lastY = y;
        const std::optional<int64_t> period = measurements.Body(state, 2).MeasuredPeriod;
        if (passages.size() < 2) {
            EXPECT_FALSE(period) << step;
        } else {
            ASSERT_TRUE(period) << step;
            EXPECT_EQ(*period, passages.back() - passages[passages.size() - 2]) << step;
        }
    }
    // A little over 437 steps a turn, Kepler's period from the start, so six passages after Start.
    EXPECT_EQ(passages.size(), 7u);
}

} // namespace
} // namespace nebulor
