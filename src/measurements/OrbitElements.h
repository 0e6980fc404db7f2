#pragma once

// The osculating orbit of one body about another: the ellipse it would keep to if the two were alone.

#include "measurements/MeasuredReal.h"

#include <optional>

namespace nebulor {

struct OrbitElements {
    double SemiMajorAxis; // lengths
    double Eccentricity;  // 0 for a circle, below 1 for every ellipse
    double Period;        // steps, by Kepler's third law
};

// The relative position and velocity of a body about its centre body, in the table's units (lengths,
// lengths per 32 steps), and gravitationalParameter = G (M + m) in the same units. None where the pair is
// not bound: an energy of motion at or above the escape energy, a pull that is not attractive (a sum of
// masses of 0 or less), the two bodies at one point, or a value out of the double range.
std::optional<OrbitElements> OsculatingOrbit(MeasuredReal x, MeasuredReal y, MeasuredReal vx, MeasuredReal vy,
                                             MeasuredReal gravitationalParameter);

} // namespace nebulor
