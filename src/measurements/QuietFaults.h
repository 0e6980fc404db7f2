#pragma once

#include <cfenv>

namespace nebulor {

// Measuring reads the state and must change nothing else: a value beyond the double range, or a pair of
// bodies at one point, shows as none and leaves no floating-point flag behind for the step to find. Flags
// raised before stay raised.
class QuietFaults {
public:
    QuietFaults() : before_(std::fetestexcept(Faults)) {}
    ~QuietFaults() {
        const int raised = std::fetestexcept(Faults) & ~before_;
        if (raised != 0) {
            std::feclearexcept(raised);
        }
    }
    QuietFaults(const QuietFaults&) = delete;
    QuietFaults& operator=(const QuietFaults&) = delete;

private:
    static constexpr int Faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    int before_;
};

} // namespace nebulor
