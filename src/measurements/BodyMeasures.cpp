/*
 * Finds the body that orbits are measured about, and measures one body against it. The speed comes
 * from the body's working velocity scaled into the table's units. Only when a distinct, valid
 * heaviest body exists does it go on to the relative position and velocity and the pair's G (M +
 * m), which OsculatingOrbit turns into an orbit. All arithmetic is in extended precision, rounded
 * to double once through Stored.
 */
#include "measurements/BodyMeasures.h"

#include "measurements/QuietFaults.h"

namespace nebulor {

int HeaviestBody(const SimulationState& state) {
    // Starting at 0 means no bodies give 0, and body 1 always takes the place first.
    int heaviest = 0;
    for (int b = 1; b <= LastBody(state); ++b) {
        // Strictly greater: of equal masses the first stays.
        if (heaviest == 0 || state.Masses[b] > state.Masses[heaviest]) {
            heaviest = b;
        }
    }
    return heaviest;
}

BodyMeasures MeasureBody(const SimulationState& state, int body, int heaviest) {
    // On leaving scope, it clears any floating-point flag these square roots and products raised,
    // so the step never finds one.
    const QuietFaults quiet;
    BodyMeasures measures;
    const auto& positions = state.Positions[state.CurrentBuffer];
    const MeasuredReal vx = static_cast<MeasuredReal>(state.Velocities[body].x) * VelocityDivisor;
    const MeasuredReal vy = static_cast<MeasuredReal>(state.Velocities[body].y) * VelocityDivisor;
    measures.Speed = Stored(Sqrt(vx * vx + vy * vy));
    // An out-of-range heaviest, or the heaviest body itself, gets its speed only: Distance and
    // Orbit stay none.
    if (heaviest < 1 || heaviest > LastBody(state) || heaviest == body) {
        return measures;
    }
    const MeasuredReal x = static_cast<MeasuredReal>(positions[body].x) - positions[heaviest].x;
    const MeasuredReal y = static_cast<MeasuredReal>(positions[body].y) - positions[heaviest].y;
    measures.Distance = Stored(Sqrt(x * x + y * y));
    const MeasuredReal relativeVx =
        vx - static_cast<MeasuredReal>(state.Velocities[heaviest].x) * VelocityDivisor;
    const MeasuredReal relativeVy =
        vy - static_cast<MeasuredReal>(state.Velocities[heaviest].y) * VelocityDivisor;
    // The heaviest mass is widened to extended before the addition, so the sum of masses is not
    // rounded to double first.
    const MeasuredReal mu =
        TableGravitationalConstant * (static_cast<MeasuredReal>(state.Masses[heaviest]) + state.Masses[body]);
    measures.Orbit = OsculatingOrbit(x, y, relativeVx, relativeVy, mu);
    return measures;
}

} // namespace nebulor
