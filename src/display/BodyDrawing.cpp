#include "display/BodyDrawing.h"

#include <cmath>
#include <limits>

namespace nebulor {

std::optional<int32_t> PixelCoordinate(double center, long double offset) {
    const long double exact = static_cast<long double>(center) + offset;
    // Range check before rounding, so that llrintl never meets a value it would flag as invalid.
    if (!std::isfinite(exact) || std::fabs(exact) > 4.0e9L) {
        return std::nullopt;
    }
    const long long rounded = std::llrintl(exact);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(rounded);
}

void DrawBody(const SimulationState& state, Surface& surface, int buffer, int body) {
    const Vector2 position = state.Positions[buffer][body];
    const auto x = PixelCoordinate(state.CenterX, position.x);
    const auto y = PixelCoordinate(state.CenterY, -static_cast<long double>(position.y));
    if (!x || !y) {
        return;
    }
    surface.DrawDisc(*x, *y, state.Radii[body]);
}

void RedrawBodies(SimulationState& state, Surface& surface, int imageWidth, int imageHeight, int buffer) {
    state.CenterX = imageWidth / 2;
    state.CenterY = imageHeight / 2;
    surface.Replace(imageWidth, imageHeight);
    surface.SetStyle(NormalStyle);
    const int count = LastBody(state);
    for (int body = 1; body <= count; ++body) {
        DrawBody(state, surface, buffer, body);
    }
}

} // namespace nebulor
