/*
 * Computes new view states from old ones. ZoomedAbout maps the image point through a ViewTransform
 * into the frame, changes the zoom, then solves for the pan that puts that frame point back under
 * the pointer. PannedBy shifts the pan by the pixel drag divided by the zoom. Fitted gathers a
 * FrameExtent of the bodies, plus the stored paths when trails are on. FittedTo then picks the
 * largest zoom that fits the box and centres the pan on it. Every result passes through
 * Normalised.
 */
#include "view/ViewTransform.h"

#include "view/PathStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nebulor {

// Starting inverted keeps IsEmpty true until the first finite Add, and lets the first point's
// values win both min and max.
FrameExtent::FrameExtent()
    : Left(std::numeric_limits<double>::infinity()), Right(-std::numeric_limits<double>::infinity()),
      Bottom(std::numeric_limits<double>::infinity()), Top(-std::numeric_limits<double>::infinity()) {}

void FrameExtent::Add(const Vector2& point, double radius) {
    // The radius widens the box: point (10, -5) with radius 3 gives Left 7, Right 13, Bottom -8,
    // Top -2.
    if (std::isfinite(point.x) && std::isfinite(point.y)) {
        Left = std::min(Left, point.x - radius);
        Right = std::max(Right, point.x + radius);
        Bottom = std::min(Bottom, point.y - radius);
        Top = std::max(Top, point.y + radius);
    }
}

// Halving happens before conversion, so a width of 801 gives a centre of 400.0, not 400.5.
ViewTransform::ViewTransform(const ViewState& state, QSize image)
    : centreX_(static_cast<double>(image.width() / 2)), centreY_(static_cast<double>(image.height() / 2)),
      zoom_(state.Zoom), pan_(state.Pan) {}

ViewState ZoomedAbout(const ViewState& state, QSize image, const QPointF& point, double factor) {
    const ViewTransform before(state, image);
    const Vector2 held = before.FromImage(point);
    ViewState zoomed = state;
    zoomed.Zoom = std::clamp(state.Zoom * factor, ViewState::MinZoom, ViewState::MaxZoom);
    // The held point goes back under `point` at the new zoom.
    const double centreX = static_cast<double>(image.width() / 2);
    const double centreY = static_cast<double>(image.height() / 2);
    // This inverts FromImage at the clamped zoom. With centre 400, pointer x 500, held.x 10 and
    // zoom 2, pan.x is 10 - 100/2 = -40. The y sign is flipped because image y grows downward.
    zoomed.Pan = {held.x - (point.x() - centreX) / zoomed.Zoom, held.y + (point.y() - centreY) / zoomed.Zoom};
    return Normalised(zoomed);
}

ViewState PannedBy(const ViewState& state, const QPointF& delta) {
    ViewState panned = state;
    // Dragging right moves the picture right, so the frame point at the centre moves left. At zoom
    // 2, delta (10, 4) changes the pan by (-5, +2).
    panned.Pan = {state.Pan.x - delta.x() / state.Zoom, state.Pan.y + delta.y() / state.Zoom};
    return Normalised(panned);
}

int FitMargin(QSize image) {
    // For 800x600 the margin is 600/20 = 30; for 200x200 it would be 10, so it is raised to 16.
    return std::max(16, std::min(image.width(), image.height()) / 20);
}

void AddBodies(FrameExtent& extent, const ViewState& state, const PathStore& paths) {
    const Vector2& centre = paths.CentreOfMass();
    // Bodies are numbered from 1, and a negative radius counts as 0.
    for (int body = 1; body <= paths.BodyCount(); ++body) {
        const double radius = std::max(0, paths.Radius(body));
        extent.Add(InFrame(state, paths.Position(body), centre), radius);
    }
}

ViewState Fitted(const ViewState& state, QSize image, const PathStore& paths) {
    FrameExtent extent;
    AddBodies(extent, state, paths);
    if (state.Trails) {
        const int stride = paths.Stride();
        for (const PathPiece& piece : paths.Pieces()) {
            for (int row = 0; row < piece.Rows; ++row) {
                // Each row holds stride points. Column 0 is passed as the row's centre of mass,
                // and paths add no radius.
                const Vector2* points = piece.Points + static_cast<std::ptrdiff_t>(row) * stride;
                for (int body = 1; body < stride; ++body) {
                    extent.Add(InFrame(state, points[body], points[0]), 0.0);
                }
            }
        }
    }
    return FittedTo(state, image, extent);
}

ViewState FittedTo(const ViewState& state, QSize image, const FrameExtent& extent) {
    if (extent.IsEmpty()) {
        return state;
    }
    const double margin = FitMargin(image);
    // The floor of 1 keeps the zoom positive on an image smaller than twice the margin.
    const double width = std::max(1.0, image.width() - 2 * margin);
    const double height = std::max(1.0, image.height() - 2 * margin);
    const double across = extent.Right - extent.Left;
    const double up = extent.Top - extent.Bottom;
    ViewState fitted = state;
    // A box of 200 across and 100 up on 800x600 (margin 30) gives min(740/200, 540/100) = 3.7. A
    // single point keeps the old zoom.
    if (across > 0 || up > 0) {
        // A box with no width or no height is bounded by its other side alone.
        const double byWidth = across > 0 ? width / across : ViewState::MaxZoom;
        const double byHeight = up > 0 ? height / up : ViewState::MaxZoom;
        fitted.Zoom = std::min(byWidth, byHeight);
    }
    fitted.Zoom = std::clamp(fitted.Zoom, ViewState::MinZoom, ViewState::MaxZoom);
    // Halved apart, so that a box beyond the largest double still has a finite middle.
    fitted.Pan = {extent.Left / 2 + extent.Right / 2, extent.Bottom / 2 + extent.Top / 2};
    return Normalised(fitted);
}

} // namespace nebulor
