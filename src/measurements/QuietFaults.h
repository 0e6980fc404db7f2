#pragma once

#include "simulation/Extended.h"

namespace nebulor {

// Measuring reads the state and must change nothing else: a value beyond the double range, or a pair of
// bodies at one point, shows as none and leaves no floating-point flag behind for the step to find. Flags
// raised before stay raised.
class QuietFaults {
public:
    QuietFaults() : before_(RaisedFaults()) {}
    ~QuietFaults() {
        const int raised = RaisedFaults() & ~before_;
        if (raised != 0) {
            ClearFaults(raised);
        }
    }
    QuietFaults(const QuietFaults&) = delete;
    QuietFaults& operator=(const QuietFaults&) = delete;

private:
    int before_;
};

} // namespace nebulor
