#pragma once

namespace nebulor {

// A pixel rectangle; right and bottom are excluded.
struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

} // namespace nebulor
