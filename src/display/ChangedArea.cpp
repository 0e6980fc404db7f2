#include "display/ChangedArea.h"

#include <algorithm>

namespace nebulor {

namespace {

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

} // namespace

void ChangedArea::Add(const PixelRect& rect) {
    if (rect.IsEmpty()) {
        return;
    }
    // A body erased and drawn on the same pixels needs one rectangle, not two.
    if (count_ > 0 && Contains(rects_[count_ - 1], rect)) {
        return;
    }
    if (count_ == MaxRects) {
        PixelRect bounds = rects_[0];
        for (const PixelRect& r : *this) {
            bounds = {std::min(bounds.Left, r.Left), std::min(bounds.Top, r.Top),
                      std::max(bounds.Right, r.Right), std::max(bounds.Bottom, r.Bottom)};
        }
        rects_[0] = bounds;
        count_ = 1;
    }
    rects_[count_++] = rect;
}

} // namespace nebulor
