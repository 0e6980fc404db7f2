#pragma once

// The arithmetic of every measurement, and the table's units it is given in.

#include "simulation/Extended.h"
#include "simulation/IntegrationStep.h"

#include <cmath>
#include <optional>

namespace nebulor {

// Extended precision, as the step's own expressions: sums over 25 bodies and 300 pairs lose nothing a
// double would show. The step's own type, so that a table of measurements has the same bits on every
// processor.
using MeasuredReal = Extended;

// The gravitational constant in the table's units (lengths, masses, and a time unit of 32 steps): the
// step's own constant times 32² = 2^10, exactly (its exponent 10 higher), so 66.72 as near as the arithmetic
// holds it.
inline constexpr MeasuredReal TableGravitationalConstant = ExtendedFromBits({0x4005, 0x8570A3D70A3D70A4});

// A measured value as it is shown and written: rounded to double once, or none where it is not a finite
// double (a sum beyond the double range, or one that had none to begin with).
inline std::optional<double> Stored(MeasuredReal value) {
    const auto rounded = static_cast<double>(value);
    if (!std::isfinite(rounded)) {
        return std::nullopt;
    }
    return rounded;
}

} // namespace nebulor
