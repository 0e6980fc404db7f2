#pragma once

// The drawing surface: a 32-bit pixel buffer with the two raster modes the animation needs and a disc
// rasteriser that is exactly symmetric, so that drawing a figure twice in not-XOR restores every pixel.

#include "display/ChangedArea.h"
#include "display/DrawingStyle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nebulor {

class Surface {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    const Pixel* Bits() const { return pixels_.data(); }
    Pixel PixelAt(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // A fresh, all-white surface of the given size (negative sizes give an empty one). The style
    // is left as it was; callers set the one they draw with.
    void Replace(int width, int height);

    void SetStyle(const DrawingStyle& style) { style_ = style; }
    const DrawingStyle& Style() const { return style_; }

    // The disc inscribed in (x - r, y - r, x + r, y + r), right and bottom edges excluded: columns
    // x - r .. x + r - 1, rows y - r .. y + r - 1. The outline is the one-pixel border of the disc
    // (pixels with a 4-neighbour outside it). Clipped at the edges; nothing for r <= 0.
    void DrawDisc(int64_t x, int64_t y, int64_t r);

    // The rectangles changed since the last call, for repainting only those.
    ChangedArea TakeChangedArea();

private:
    void Paint(int64_t left, int64_t right, int y, Pixel source);
    int64_t CachedHalfSpan(int64_t row, int64_t r);

    // Row widths of the last radius drawn: a body is erased and drawn with the same radius, so most
    // figures find theirs here. Row -1 and row 2r are stored as 0.
    static constexpr int64_t CachedRadiusLimit = 1024;
    std::vector<int64_t> spanCache_ = std::vector<int64_t>(2 * CachedRadiusLimit + 2);
    int64_t spanCacheRadius_ = 0;

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
    DrawingStyle style_ = NormalStyle;
    ChangedArea changed_;
};

} // namespace nebulor
