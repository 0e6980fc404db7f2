#pragma once

// One integration step: pairwise gravity, semi-implicit Euler, and the moving picture.

#include "simulation/RunOwner.h"
#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

namespace nebulor {

// 66.72 / 32^2: the gravitational constant in lengths, masses and steps, held in extended precision.
constexpr long double ForceConstant = 0.06515625L;
// A pair whose centres are not at least this far apart halts the run.
constexpr double CloseApproachDistance = 5.0;

// Distance between the centres of bodies i and j in the current buffer, rounded to double once.
double BodyDistance(const SimulationState& state, int i, int j);

// Advances every body by one step and tells the drawing of every move. A close approach calls
// owner.StopRun, has the pair highlighted and leaves every body drawn where the step found it.
// An invalid operation, division by zero or overflow ends the run and throws ArithmeticError.
void SimulationStep(SimulationState& state, StepDrawing& drawing, RunOwner& owner);

} // namespace nebulor
