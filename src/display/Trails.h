#pragma once

// The paths the bodies take over a run, as thin lines on a layer of their own, and the picture they make
// with the drawing surface.

#include "display/BodyDrawing.h"
#include "display/DrawingStyle.h"
#include "display/Surface.h"
#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

#include <cstdint>
#include <vector>

namespace nebulor {

// The light colour of a body's path, its own among the first MaxBodies.
Pixel TrailColour(int body);

// Told of every move of every step, it draws each body's path one pixel wide in the body's colour,
// from the pixel where its figure was to the pixel where it is. A later line covers an earlier one.
// The layer holds pixels, never points, so its memory does not grow with the run.
class Trails final : public StepDrawing {
public:
    // Begins every path where the surface shows its body: once the run's start configuration is drawn.
    Trails(const SimulationState& state, const BodyDrawing& drawing, const Surface& surface);

    void MoveBody(int body, const Vector2& from, const Vector2& to) override;

    // The picture, as large as the surface: wherever the figure of a body lies as the surface shows it,
    // the surface's own pixel (white lenses, yellow outlines and red pairs included); everywhere else the
    // paths, or white where none passes. The layer is used up.
    std::vector<Pixel> TakePicture(const Surface& surface);

private:
    // A pixel of a path, or Nowhere for a body that cannot be placed. Plain numbers, not an optional: this
    // is reckoned for every body in every step.
    struct PathPoint {
        int64_t X;
        int64_t Y;
        bool operator==(const PathPoint&) const = default;
    };
    static constexpr PathPoint Nowhere{INT64_MIN, INT64_MIN};

    // CentrePixel, mostly reckoned more quickly.
    PathPoint PixelOf(const Vector2& position) const;
    void DrawLine(PathPoint from, PathPoint to, Pixel colour);
    void Plot(int64_t x, int64_t y, Pixel colour);

    const SimulationState& state_;
    double centerX_;
    double centerY_;
    int width_;
    int height_;
    std::vector<Pixel> layer_;
    PerBody<PathPoint> pathEnd_{};
    PerBody<Vector2> shown_{}; // where the surface shows each body
};

} // namespace nebulor
