#pragma once

// The pixels of a drawing surface, to compare whole pictures.

#include "display/BodyDrawing.h"
#include "display/Surface.h"
#include "simulation/SimulationState.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace nebulor {

inline std::vector<Pixel> Pixels(const Surface& surface) {
    return {surface.Bits(), surface.Bits() + static_cast<std::size_t>(surface.Width()) * surface.Height()};
}

inline bool AllWhite(const Surface& surface) {
    const auto pixels = Pixels(surface);
    return std::all_of(pixels.begin(), pixels.end(), [](Pixel p) { return p == White; });
}

// What a fresh redraw of the buffer shows on a surface of the given size.
inline std::vector<Pixel> RedrawnPixels(const SimulationState& state, int width, int height, int buffer) {
    Surface fresh;
    BodyDrawing(state, fresh).RedrawBodies(width, height, buffer);
    return Pixels(fresh);
}

} // namespace nebulor
