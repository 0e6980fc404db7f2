#pragma once

// A run with its picture: what Start prepares and what a timer tick advances, the same for the window
// and for a run without one.

#include "display/BodyDrawing.h"
#include "simulation/IntegrationStep.h"
#include "simulation/SimulationState.h"

namespace nebulor {

// What one call of SimulationRun::Advance did.
struct RunProgress {
    int Steps = 0;    // steps taken, one that ended the run included
    StepOutcome Last; // the last of them: whether it ended the run, and how
};

class SimulationRun {
public:
    SimulationRun(SimulationState& state, BodyDrawing& drawing) : state_(state), drawing_(drawing) {}

    // Buffer indices 0 and 1, the working velocities, and the start configuration drawn on a fresh
    // surface of the given size, in pixels, around its centre.
    void Begin(int width, int height);

    // Up to `steps` steps, their moves drawn together at the end. A step that halts or fails is the last:
    // its close pairs are painted over the picture of that very step, which shows every body where the
    // step found it. Whether the run goes on is the caller's to decide. `paths`, when given, is told of
    // every move as the step makes it, as a picture drawn in every step would be.
    RunProgress Advance(int steps, StepDrawing* paths = nullptr);

private:
    SimulationState& state_;
    BodyDrawing& drawing_;
};

} // namespace nebulor
