#include "display/Trails.h"

#include "display/TickDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace nebulor {

namespace {

// Pale hues a golden angle apart, so that neighbouring bodies differ most; each stays clear of the
// discs' blue, black, yellow and red.
// clang-format off
constexpr std::array<Pixel, MaxBodies> TrailColours = {
    0xFFFA9191, 0xFF91FAB0, 0xFFCE91FA, 0xFFFAED91, 0xFF91E8FA,
    0xFFFA91CA, 0xFFABFA91, 0xFF9591FA, 0xFFFAB491, 0xFF91FAD3,
    0xFFF191FA, 0xFFE4FA91, 0xFF91C5FA, 0xFFFA91A7, 0xFF91FA9A,
    0xFFB991FA, 0xFFFAD791, 0xFF91FAF6, 0xFFFA91DF, 0xFFC1FA91,
    0xFF91A2FA, 0xFFFA9E91, 0xFF91FABD, 0xFFDC91FA, 0xFFFAFA91,
};
// clang-format on

// A footprint style: any colour but white marks where a figure lies.
constexpr DrawingStyle Footprint{PenMode::Copy, Black, Black};

} // namespace

Pixel TrailColour(int body) {
    return TrailColours[static_cast<std::size_t>(body - 1) % TrailColours.size()];
}

Trails::Trails(const SimulationState& state, const BodyDrawing& drawing, const Surface& surface)
    : state_(state), centerX_(drawing.CenterX()), centerY_(drawing.CenterY()), width_(surface.Width()),
      height_(surface.Height()), layer_(static_cast<std::size_t>(width_) * height_, White) {
    for (int body = 1; body <= LastBody(state_); ++body) {
        shown_[body] = state_.Positions[state_.CurrentBuffer][body];
        pathEnd_[body] = PixelOf(shown_[body]);
        Plot(pathEnd_[body].X, pathEnd_[body].Y, TrailColour(body));
    }
}

void Trails::MoveBody(int body, const Vector2& from, const Vector2& to) {
    // As on the surface: erased and drawn at the same place, the body stays where it is shown. A halting
    // step moves every body so, one step ahead of the picture.
    if (SamePlace(from, to)) {
        return;
    }
    shown_[body] = to;
    const PathPoint end = PixelOf(to);
    PathPoint& pathEnd = pathEnd_[body];
    if (end == pathEnd || end == Nowhere) {
        // Nothing new, or the path breaks off.
    } else if (pathEnd == Nowhere) {
        Plot(end.X, end.Y, TrailColour(body));
    } else {
        DrawLine(pathEnd, end, TrailColour(body));
    }
    pathEnd = end;
}

Trails::PathPoint Trails::PixelOf(const Vector2& position) const {
    // Reckoned in doubles first, which is off from the exact sum by far less than a thousandth of a pixel
    // this close to the surface: where that cannot change the rounding, it is the pixel. Quiet
    // comparisons only, since a step is still going on and its faults are its own.
    const double x = centerX_ + position.x;
    const double y = centerY_ - position.y;
    if (std::isless(std::fabs(x), 1e9) && std::isless(std::fabs(y), 1e9)) {
        const long long column = std::llrint(x);
        const long long row = std::llrint(y);
        if (std::isless(std::fabs(x - static_cast<double>(column)), 0.499) &&
            std::isless(std::fabs(y - static_cast<double>(row)), 0.499)) {
            return {column, row};
        }
    }
    const auto exact = CentrePixel(centerX_, centerY_, position);
    return exact ? PathPoint{exact->X, exact->Y} : Nowhere;
}

void Trails::Plot(int64_t x, int64_t y, Pixel colour) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) {
        layer_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
}

void Trails::DrawLine(PathPoint from, PathPoint to, Pixel colour) {
    // One pixel in every column, or in every row where the line is steep, the other coordinate rounded
    // from the exact line. Only the part over the layer is walked, so a body far away costs nothing.
    const int64_t dx = to.X - from.X;
    const int64_t dy = to.Y - from.Y;
    // Most steps move a body by a pixel or none.
    if (std::llabs(dx) <= 1 && std::llabs(dy) <= 1) {
        Plot(to.X, to.Y, colour);
        return;
    }
    const bool steep = std::llabs(dy) > std::llabs(dx);
    const int64_t major = steep ? dy : dx;
    const int64_t minor = steep ? dx : dy;
    const int64_t majorFrom = steep ? from.Y : from.X;
    const int64_t minorFrom = steep ? from.X : from.Y;
    const int64_t extent = steep ? height_ : width_;
    const int64_t sign = major < 0 ? -1 : 1;
    // The first pixel is the end of the path so far, plotted already.
    const int64_t first = std::max<int64_t>(1, sign > 0 ? -majorFrom : majorFrom - (extent - 1));
    const int64_t last = std::min<int64_t>(major * sign, sign > 0 ? extent - 1 - majorFrom : majorFrom);
    if (first > last) {
        return;
    }
    // across - minorFrom = floor((2 along minor + length) / (2 length)), kept as a quotient and a remainder
    // that each pixel moves on by 2 minor: one division for the line, none for its pixels.
    const int64_t length = major * sign;
    const __int128 start = 2 * static_cast<__int128>(first) * minor + length;
    int64_t quotient = static_cast<int64_t>(start / (2 * length));
    int64_t remainder = static_cast<int64_t>(start % (2 * length));
    if (remainder < 0) {
        remainder += 2 * length;
        --quotient;
    }
    for (int64_t along = first; along <= last; ++along) {
        const int64_t across = minorFrom + quotient;
        const int64_t at = majorFrom + along * sign;
        if (steep) {
            Plot(across, at, colour);
        } else {
            Plot(at, across, colour);
        }
        // |minor| <= length, so one correction at most.
        remainder += 2 * minor;
        if (remainder >= 2 * length) {
            remainder -= 2 * length;
            ++quotient;
        } else if (remainder < 0) {
            remainder += 2 * length;
            --quotient;
        }
    }
}

std::vector<Pixel> Trails::TakePicture(const Surface& surface) {
    Surface figures;
    figures.Replace(width_, height_);
    figures.SetStyle(Footprint);
    for (int body = 1; body <= LastBody(state_); ++body) {
        if (const auto centre = CentrePixel(centerX_, centerY_, shown_[body])) {
            figures.DrawDisc(centre->X, centre->Y, state_.Radii[body]);
        }
    }
    const Pixel* shown = surface.Bits();
    const Pixel* footprint = figures.Bits();
    for (std::size_t i = 0; i < layer_.size(); ++i) {
        if (footprint[i] != White) {
            layer_[i] = shown[i];
        }
    }
    return std::move(layer_);
}

} // namespace nebulor
