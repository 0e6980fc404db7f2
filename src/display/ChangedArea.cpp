#include "display/ChangedArea.h"

#include <algorithm>
#include <cstdint>

namespace nebulor {

namespace {

// What one more rectangle costs the window system, in pixels: neighbours closer than this are
// cheaper repainted as one.
constexpr int64_t RectangleCost = 4096;

int64_t Area(const PixelRect& r) {
    return static_cast<int64_t>(r.Right - r.Left) * (r.Bottom - r.Top);
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

PixelRect Bounds(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// Overlapping pieces are always joined: the window system would cut them into many more.
bool BetterAsOne(const PixelRect& a, const PixelRect& b) {
    return Overlap(a, b) || Area(Bounds(a, b)) <= Area(a) + Area(b) + RectangleCost;
}

} // namespace

void ChangedArea::Add(const PixelRect& rect) {
    if (rect.IsEmpty()) {
        return;
    }
    PixelRect joined = rect;
    for (std::size_t i = 0; i < count_;) {
        if (BetterAsOne(rects_[i], joined)) {
            joined = Bounds(rects_[i], joined);
            rects_[i] = rects_[--count_];
            i = 0; // the grown rectangle may now reach one already passed
        } else {
            ++i;
        }
    }
    if (count_ == MaxRects) {
        for (const PixelRect& r : *this) {
            joined = Bounds(joined, r);
        }
        count_ = 0;
    }
    rects_[count_++] = joined;
}

} // namespace nebulor
