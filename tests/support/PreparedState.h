#pragma once

// A state as Start prepares it, from bodies given in the table's units.

#include "simulation/SimulationState.h"

#include <vector>

namespace nebulor {

struct StartBody {
    double x, y;   // lengths
    double vx, vy; // lengths per 32 steps
    double m;
};

inline SimulationState PreparedState(const std::vector<StartBody>& bodies) {
    SimulationState state;
    state.BodyCount = static_cast<int>(bodies.size());
    for (int b = 1; b <= state.BodyCount; ++b) {
        const StartBody& body = bodies[b - 1];
        state.Positions[0][b] = {body.x, body.y};
        state.StartVelocities[b] = {body.vx, body.vy};
        state.Masses[b] = body.m;
        state.Radii[b] = 3;
    }
    PrepareRun(state);
    return state;
}

} // namespace nebulor
