#pragma once

// What the table of bodies shows beside each body: its speed, and its orbit about the heaviest body.

#include "measurements/OrbitElements.h"
#include "simulation/SimulationState.h"

#include <cstdint>
#include <optional>

namespace nebulor {

// In the table's units; none where a value is not defined or leaves the double range.
struct BodyMeasures {
    std::optional<double> Speed;           // lengths per 32 steps
    std::optional<double> Distance;        // to the heaviest body's centre; none for the heaviest itself
    std::optional<OrbitElements> Orbit;    // about the heaviest body; none for it, and where unbound
    std::optional<int64_t> MeasuredPeriod; // steps; filled in by Measurements, which follows the run
};

// The body the orbits are measured about: the one of greatest mass, and of several that share it, the one
// that comes first in the table; 0 when there are no bodies.
int HeaviestBody(const SimulationState& state);

// Body `body` of the state (current buffer, working velocities), about `heaviest`.
BodyMeasures MeasureBody(const SimulationState& state, int body, int heaviest);

} // namespace nebulor
