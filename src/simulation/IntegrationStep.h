#pragma once

// One integration step: pairwise gravity, semi-implicit Euler, and the moving picture.

#include "display/Surface.h"
#include "simulation/SimulationState.h"

namespace nebulor {

// 66.72 / 32^2: the gravitational constant in lengths, masses and steps, held in extended precision.
constexpr long double ForceConstant = 0.06515625L;
// A pair whose centres are not at least this far apart halts the run.
constexpr double CloseApproachDistance = 5.0;

// What a step needs from whoever owns the run: a way to end it.
class RunOwner {
public:
    virtual void StopRun() = 0;

protected:
    ~RunOwner() = default;
};

// Distance between the centres of bodies i and j in the current buffer, rounded to double once.
double BodyDistance(const SimulationState& state, int i, int j);

// Advances every body by one step, erasing each at its old place and drawing it at its new one. A
// close approach calls owner.StopRun, paints the pair red and leaves the picture one step behind.
// An invalid operation, division by zero or overflow ends the run and throws ArithmeticError.
void SimulationStep(SimulationState& state, Surface& surface, RunOwner& owner);

} // namespace nebulor
