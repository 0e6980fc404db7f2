#pragma once

#include "simulation/SimulationState.h"

#include <cstdint>

namespace nebulor {

// A table a run without a window writes as it goes: a header, the rows of the start configuration, then
// the rows of each step the run reports. Every table of one run gets the same steps.
class RunTable {
public:
    virtual ~RunTable() = default;

    virtual void WriteHeader() = 0;
    // The start configuration, as a run's preparation leaves it: buffer 0 and the table's velocities.
    virtual void WriteStartRows(const SimulationState& state) = 0;
    // The state after `step` steps: the current buffer and the working velocities.
    virtual void WriteRows(int64_t step, const SimulationState& state) = 0;
};

} // namespace nebulor
