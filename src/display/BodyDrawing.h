#pragma once

// The bodies on the drawing surface: where the origin lies on it, and drawing each body there.

#include "display/Surface.h"
#include "simulation/Extended.h"
#include "simulation/IntegrationStep.h"
#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

#include <cstdint>
#include <optional>

namespace nebulor {

// round(center + offset) to the nearest pixel, ties to even, in extended precision; empty when the
// result is not finite or does not fit a 32-bit pixel coordinate.
std::optional<int32_t> PixelCoordinate(double center, Extended offset);

struct PixelPoint {
    int32_t X;
    int32_t Y;
    bool operator==(const PixelPoint&) const = default;
};

// The pixel on which a body at `position` is centred, the origin lying at (centerX, centerY) with y
// upwards; empty when it cannot be placed.
std::optional<PixelPoint> CentrePixel(double centerX, double centerY, const Vector2& position);

class BodyDrawing final : public StepDrawing {
public:
    BodyDrawing(const SimulationState& state, Surface& surface) : state_(state), surface_(surface) {}

    // Pixel column and row of the origin: the surface's width and height halved, always whole numbers.
    double CenterX() const { return centerX_; }
    double CenterY() const { return centerY_; }

    // One body of one buffer, in the surface's current style. A body that cannot be placed, or whose
    // radius is not positive, draws nothing, so its erase and its draw still cancel.
    void DrawBody(int buffer, int body);

    // A fresh white surface of the image's size, the origin at its centre, every body of the buffer
    // drawn in the normal style.
    void RedrawBodies(int imageWidth, int imageHeight, int buffer);

    void MoveBody(int body, const Vector2& from, const Vector2& to) override;
    // A close pair painted in the highlight style over the picture as it stands; the normal style follows.
    void HighlightPair(const ClosePair& pair);

private:
    void DrawFigure(const Vector2& position, int32_t radius);

    const SimulationState& state_;
    Surface& surface_;
    double centerX_ = 0.0;
    double centerY_ = 0.0;
};

} // namespace nebulor
