#pragma once

// Colours and the two drawing styles of the surface.

#include <cstdint>

namespace nebulor {

using Pixel = uint32_t; // 0xFFRRGGBB, the layout of QImage::Format_RGB32

constexpr Pixel White = 0xFFFFFFFF;
constexpr Pixel Black = 0xFF000000;
constexpr Pixel Blue = 0xFF0000FF;
constexpr Pixel Red = 0xFFFF0000;
constexpr Pixel Yellow = 0xFFFFFF00;

enum class PenMode {
    Copy,   // the figure's colours replace what lies beneath
    NotXor, // new = NOT (source XOR old) on every channel
};

struct DrawingStyle {
    PenMode Mode;
    Pixel Pen;   // outline
    Pixel Brush; // interior
};

constexpr DrawingStyle NormalStyle{PenMode::NotXor, Black, Blue};
constexpr DrawingStyle HighlightStyle{PenMode::Copy, Red, Red};

} // namespace nebulor
