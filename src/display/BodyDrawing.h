#pragma once

#include "display/Surface.h"
#include "simulation/SimulationState.h"

#include <cstdint>
#include <optional>

namespace nebulor {

// round(center + offset) to the nearest pixel, ties to even, in extended precision; empty when the
// result is not finite or does not fit a 32-bit pixel coordinate.
std::optional<int32_t> PixelCoordinate(double center, long double offset);

// One body of one buffer, in the surface's current style. A body that cannot be placed, or whose
// radius is not positive, draws nothing, so its erase and its draw still cancel.
void DrawBody(const SimulationState& state, Surface& surface, int buffer, int body);

// A fresh white surface of the image's size, the origin at its centre, every body of the buffer drawn
// in the normal style.
void RedrawBodies(SimulationState& state, Surface& surface, int imageWidth, int imageHeight, int buffer);

} // namespace nebulor
