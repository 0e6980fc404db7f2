/*
 * Places bodies on the drawing surface. Each position is offset from the origin pixel in extended
 * precision, with y flipped to point up, then range-checked and rounded before a disc is drawn. A
 * redraw replaces the surface and draws every body of a buffer. A move draws the disc at its old
 * place and again at its new one, which in the not-XOR normal style erases and redraws it.
 */
#include "display/BodyDrawing.h"

#include <limits>

namespace nebulor {

std::optional<int32_t> PixelCoordinate(double center, Extended offset) {
    const Extended exact = static_cast<Extended>(center) + offset;
    // Range check before rounding, so that the rounding never meets a value it would flag as invalid.
    if (!IsFinite(exact) || Abs(exact) > Extended(4.0e9)) {
        return std::nullopt;
    }
    const int64_t rounded = RoundToInteger(exact);
    // A magnitude up to 4e9 can still exceed the int32 range of about ±2.1e9, so this check is
    // still needed.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(rounded);
}

std::optional<PixelPoint> CentrePixel(double centerX, double centerY, const Vector2& position) {
    const auto x = PixelCoordinate(centerX, position.x);
    const auto y = PixelCoordinate(centerY, -static_cast<Extended>(position.y));
    if (!x || !y) {
        return std::nullopt;
    }
    return PixelPoint{*x, *y};
}

void BodyDrawing::DrawFigure(const Vector2& position, int32_t radius) {
    // A run without a picture draws on a surface of no pixels: nothing to place, so no rounding either.
    if (surface_.Width() == 0 || surface_.Height() == 0) {
        return;
    }
    if (const auto centre = CentrePixel(centerX_, centerY_, position)) {
        surface_.DrawDisc(centre->X, centre->Y, radius);
    }
}

void BodyDrawing::DrawBody(int buffer, int body) {
    DrawFigure(state_.Positions[buffer][body], state_.Radii[body]);
}

void BodyDrawing::RedrawBodies(int imageWidth, int imageHeight, int buffer) {
    // Integer halves: a width of 801 puts the origin at column 400.
    centerX_ = imageWidth / 2;
    centerY_ = imageHeight / 2;
    surface_.Replace(imageWidth, imageHeight);
    surface_.SetStyle(NormalStyle);
    const int count = LastBody(state_);
    for (int body = 1; body <= count; ++body) {
        DrawBody(buffer, body);
    }
}

void BodyDrawing::MoveBody(int body, const Vector2& from, const Vector2& to) {
    DrawFigure(from, state_.Radii[body]);
    DrawFigure(to, state_.Radii[body]);
}

void BodyDrawing::HighlightPair(const ClosePair& pair) {
    // The copy style paints the pair red over what lies beneath, so a later not-XOR draw does not
    // restore those pixels.
    surface_.SetStyle(HighlightStyle);
    DrawFigure(pair.FirstAt, state_.Radii[pair.First]);
    DrawFigure(pair.SecondAt, state_.Radii[pair.Second]);
    surface_.SetStyle(NormalStyle);
}

} // namespace nebulor
