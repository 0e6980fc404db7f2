#pragma once

#include "simulation/Vector2.h"

#include <array>
#include <cstdint>

namespace nebulor {

constexpr int MaxBodies = 25;
// Table velocities are lengths per 32 steps; the run works in lengths per step.
constexpr double VelocityDivisor = 32.0;

// Per-body arrays are indexed from 1 to MaxBodies; entry 0 is never used.
template <typename T> using PerBody = std::array<T, MaxBodies + 1>;

struct SimulationState {
    int32_t BodyCount = 0;
    std::array<PerBody<Vector2>, 3> Positions{}; // buffer 0: start configuration; 1 and 2 alternate
    PerBody<Vector2> StartVelocities{};          // lengths per 32 steps
    PerBody<Vector2> Velocities{};               // lengths per step
    PerBody<Vector2> Accelerations{};            // added to a velocity in one step
    PerBody<double> Masses{};
    PerBody<int32_t> Radii{}; // pixels
    int32_t CurrentBuffer = 0;
    int32_t NextBuffer = 0;
    bool Running = false;
};

// The last live body number; BodyCount is kept within 0..MaxBodies, and this makes sure no loop
// ever walks past the arrays even if it were not.
inline int LastBody(const SimulationState& state) {
    return state.BodyCount < MaxBodies ? state.BodyCount : MaxBodies;
}

// The two bodies the program starts with: a sun and a comet on a near-circular orbit.
void SetDefaultState(SimulationState& state);

// Buffer indices for the first step, and working velocities from the start velocities.
void PrepareRun(SimulationState& state);

} // namespace nebulor
