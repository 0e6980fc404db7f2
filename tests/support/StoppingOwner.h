#pragma once

// A run owner for tests that drive the step without a window.

#include "simulation/RunOwner.h"
#include "simulation/SimulationState.h"

namespace nebulor {

// Ends the run as the window does, and counts how often it was asked to.
struct StoppingOwner : RunOwner {
    explicit StoppingOwner(SimulationState& s) : state(s) {}
    void StopRun() override {
        state.Running = false;
        ++stops;
    }
    SimulationState& state;
    int stops = 0;
};

} // namespace nebulor
