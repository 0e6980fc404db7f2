#pragma once

// The teaching view's colours: one per body, each dark enough to stand out on the white background.

#include "display/DrawingStyle.h"
#include "simulation/SimulationState.h"

#include <QColor>

#include <array>

namespace nebulor {

// Body k's colour is BodyColours[k - 1]. Each has at least 3:1 contrast against white (WCAG's rule for
// graphics). The first eight are Okabe and Ito's colours for colour-vision deficiencies, their orange, sky
// blue and yellow darkened just enough to reach 3:1; the other seventeen were picked one by one, each the
// farthest (CIEDE2000) from those before it and from the close approach's red, as seen with normal vision
// and with full protanopia, deuteranopia and tritanopia (Machado, Oliveira and Fernandes' simulation).
// clang-format off
constexpr std::array<Pixel, MaxBodies> BodyColours = {
    0xFFC68800, // orange, darkened
    0xFF0072B2, // blue
    0xFF009E73, // bluish green
    0xFFD55E00, // vermillion
    0xFFCC79A7, // reddish purple
    0xFF4A9DCC, // sky blue, darkened
    0xFFA09729, // yellow, darkened
    0xFF000000, // black
    0xFF871E5A, 0xFF1E3C1E, 0xFF2D0FC3, 0xFF4B694B, 0xFF965A78, 0xFF8769FF, 0xFF3C4B0F, 0xFF5A1EFF, 0xFF87784B,
    0xFF5A0087, 0xFFD200A5, 0xFF5A2D3C, 0xFFB4003C, 0xFF784B78, 0xFF008769, 0xFFFF3C96, 0xFFD22D2D,
};
// clang-format on

// Body k's colour in the view: its own when colours are shown, else the blue of every disc on the surface.
QColor BodyColour(int body, bool coloured);

// The dark outline of a disc filled with `fill`.
QColor OutlineColour(const QColor& fill);

} // namespace nebulor
