#include "display/Trails.h"

#include "display/TickDrawing.h"

#include <algorithm>
#include <array>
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

// n / d rounded to the nearest integer, halves upwards; d > 0. Pixel coordinates are 32-bit, so n may
// need 64 bits and more.
__int128 RoundedQuotient(__int128 n, __int128 d) {
    const __int128 twice = 2 * n + d;
    const __int128 quotient = twice / (2 * d);
    return twice % (2 * d) < 0 ? quotient - 1 : quotient;
}

} // namespace

Pixel TrailColour(int body) {
    return TrailColours[static_cast<std::size_t>(body - 1) % TrailColours.size()];
}

Trails::Trails(const SimulationState& state, const BodyDrawing& drawing, const Surface& surface)
    : state_(state), centerX_(drawing.CenterX()), centerY_(drawing.CenterY()), width_(surface.Width()),
      height_(surface.Height()), layer_(static_cast<std::size_t>(width_) * height_, White) {
    for (int body = 1; body <= LastBody(state_); ++body) {
        shown_[body] = state_.Positions[state_.CurrentBuffer][body];
        pathEnd_[body] = CentrePixel(centerX_, centerY_, shown_[body]);
        if (pathEnd_[body]) {
            Plot(pathEnd_[body]->X, pathEnd_[body]->Y, TrailColour(body));
        }
    }
}

void Trails::MoveBody(int body, const Vector2& from, const Vector2& to) {
    // As on the surface: erased and drawn at the same place, the body stays where it is shown. A halting
    // step moves every body so, one step ahead of the picture.
    if (SamePlace(from, to)) {
        return;
    }
    shown_[body] = to;
    const auto end = CentrePixel(centerX_, centerY_, to);
    std::optional<PixelPoint>& pathEnd = pathEnd_[body];
    if (end && pathEnd && *end != *pathEnd) {
        DrawLine(*pathEnd, *end, TrailColour(body));
    } else if (end && !pathEnd) {
        Plot(end->X, end->Y, TrailColour(body));
    }
    pathEnd = end;
}

void Trails::Plot(int64_t x, int64_t y, Pixel colour) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) {
        layer_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
}

void Trails::DrawLine(PixelPoint from, PixelPoint to, Pixel colour) {
    // One pixel in every column, or in every row where the line is steep, the other coordinate rounded
    // from the exact line. Only the part over the layer is walked, so a body far away costs nothing.
    const int64_t dx = int64_t{to.X} - from.X;
    const int64_t dy = int64_t{to.Y} - from.Y;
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
    for (int64_t along = first; along <= last; ++along) {
        const auto across = static_cast<int64_t>(
            minorFrom + RoundedQuotient(static_cast<__int128>(along) * minor, major * sign));
        const int64_t at = majorFrom + along * sign;
        if (steep) {
            Plot(across, at, colour);
        } else {
            Plot(at, across, colour);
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
