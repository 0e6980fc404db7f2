#pragma once

// The numbers of one run, from Start on: what the panel shows once per tick and the tables write per row.

#include "measurements/BodyMeasures.h"
#include "measurements/PeriodTracker.h"
#include "measurements/SystemQuantities.h"
#include "simulation/SimulationState.h"

#include <cstdint>

namespace nebulor {

// Made at Start, from the state as PrepareRun leaves it (buffer 0, the working velocities): it keeps the
// total energy the relative change is measured against, the heaviest body, and the periods as they pass.
// Its tracker must be told of every step's moves (SimulationRun::Advance's `paths`) for the measured
// periods; everything else is read from the state whenever asked, so reading once per tick costs nothing
// per step. The bodies' masses and count must not change during the run (Settings and Open end it).
class Measurements {
public:
    explicit Measurements(const SimulationState& prepared);

    // The state after `step` steps.
    SystemQuantities System(const SimulationState& state, int64_t step) const;
    // Body `body` (1 to BodyCount) of the state, with the period the run has shown so far.
    BodyMeasures Body(const SimulationState& state, int body) const;

    int Heaviest() const { return heaviest_; }
    MeasuredReal StartTotal() const { return startTotal_; }
    PeriodTracker& Periods() { return periods_; }
    const PeriodTracker& Periods() const { return periods_; }

private:
    int heaviest_;
    MeasuredReal startTotal_;
    PeriodTracker periods_;
};

} // namespace nebulor
