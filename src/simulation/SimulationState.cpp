/*
 * Sets up the two-body starting scene and prepares a run. SetDefaultState writes the start
 * configuration into buffer 0, and PrepareRun, called before the first step, chooses the buffers
 * and turns table velocities into per-step velocities.
 */
#include "simulation/SimulationState.h"

namespace nebulor {

void SetDefaultState(SimulationState& state) {
    state.BodyCount = 2;
    state.Positions[0][1] = {0.0, 0.0};
    state.StartVelocities[1] = {0.0, 0.0};
    state.Masses[1] = 2000.0;
    state.Radii[1] = 7;
    state.Positions[0][2] = {150.0, 0.0};
    state.StartVelocities[2] = {0.0, 15.0};
    state.Masses[2] = 1.0;
    state.Radii[2] = 2;
}

void PrepareRun(SimulationState& state) {
    // The first step reads the start configuration in buffer 0 and writes buffer 1.
    state.CurrentBuffer = 0;
    state.NextBuffer = 1;
    for (int b = 1; b <= LastBody(state); ++b) {
        // Division by 32 is exact, so no extended intermediate is needed.
        state.Velocities[b].x = state.StartVelocities[b].x / VelocityDivisor;
        // For the comet, 15 / 32 gives 0.46875 lengths per step.
        state.Velocities[b].y = state.StartVelocities[b].y / VelocityDivisor;
    }
}

} // namespace nebulor
