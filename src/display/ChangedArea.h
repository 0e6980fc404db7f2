#pragma once

#include "display/PixelRect.h"

#include <array>
#include <cstddef>

namespace nebulor {

// The rectangles of the surface that changed, kept apart so that a repaint covers them and not the
// space between distant figures. Rectangles that overlap or nearly touch are joined into their bounding
// box, and past a fixed number all of them are, so that drawing never allocates.
class ChangedArea {
public:
    // Every body erased and drawn once, with room to spare for highlighted pairs.
    static constexpr std::size_t MaxRects = 64;

    ChangedArea() = default;
    explicit ChangedArea(const PixelRect& rect) { Add(rect); }

    void Add(const PixelRect& rect);

    bool IsEmpty() const { return count_ == 0; }
    const PixelRect* begin() const { return rects_.data(); }
    const PixelRect* end() const { return rects_.data() + count_; }

private:
    std::array<PixelRect, MaxRects> rects_{};
    std::size_t count_ = 0;
};

} // namespace nebulor
