#include "display/Surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nebulor {

namespace {

uint64_t IntegerSquareRoot(uint64_t value) {
    // A double estimate is off by at most a little for 64-bit values; the loops make it exact.
    auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(value)));
    while (static_cast<unsigned __int128>(root) * root > value) {
        --root;
    }
    while (static_cast<unsigned __int128>(root + 1) * (root + 1) <= value) {
        ++root;
    }
    return root;
}

// Pixels on each side of the centre column in disc row `row` (0 .. 2r - 1 from the top). A pixel
// is inside when its centre lies within the circle; working in doubled coordinates keeps it in
// integers: (2i + 1 - 2x)^2 + (2j + 1 - 2y)^2 <= 4r^2.
int64_t HalfSpan(int64_t row, int64_t r) {
    if (row < 0 || row >= 2 * r) {
        return 0;
    }
    const int64_t dy = 2 * row + 1 - 2 * r;
    const uint64_t rest = 4 * static_cast<uint64_t>(r) * static_cast<uint64_t>(r) -
                          static_cast<uint64_t>(dy) * static_cast<uint64_t>(dy);
    return static_cast<int64_t>((IntegerSquareRoot(rest) + 1) / 2);
}

} // namespace

void Surface::Replace(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = 0;
    }
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    if (pixels_.capacity() > 2 * count) {
        // assign would keep the memory of a far larger surface, a huge window's, for good.
        pixels_ = std::vector<Pixel>(count, White);
    } else {
        pixels_.assign(count, White);
    }
    changed_ = ChangedArea({0, 0, width_, height_});
}

void Surface::Paint(int64_t left, int64_t right, int y, Pixel source) {
    left = std::max<int64_t>(left, 0);
    right = std::min<int64_t>(right, width_);
    if (left >= right) {
        return;
    }
    Pixel* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    if (style_.Mode == PenMode::Copy) {
        std::fill(row + left, row + right, source);
    } else {
        for (int64_t x = left; x < right; ++x) {
            row[x] = ~(source ^ row[x]);
        }
    }
}

int64_t Surface::CachedHalfSpan(int64_t row, int64_t r) {
    if (r > CachedRadiusLimit) {
        return HalfSpan(row, r);
    }
    if (r != spanCacheRadius_) {
        for (int64_t i = -1; i <= 2 * r; ++i) {
            spanCache_[i + 1] = HalfSpan(i, r);
        }
        spanCacheRadius_ = r;
    }
    return spanCache_[row + 1];
}

void Surface::DrawDisc(int64_t x, int64_t y, int64_t r) {
    if (r <= 0 || width_ == 0) {
        return;
    }
    const int64_t top = y - r;
    const int64_t firstRow = std::max<int64_t>(0, -top);
    const int64_t endRow = std::min<int64_t>(2 * r, height_ - top);
    if (firstRow >= endRow || x + r <= 0 || x - r >= width_) {
        return;
    }
    int64_t above = CachedHalfSpan(firstRow - 1, r);
    int64_t here = CachedHalfSpan(firstRow, r);
    for (int64_t row = firstRow; row < endRow; ++row) {
        const int64_t below = CachedHalfSpan(row + 1, r);
        // Interior pixels have all four neighbours inside the disc.
        const int64_t inner = std::max<int64_t>(0, std::min({here - 1, above, below}));
        const int py = static_cast<int>(top + row);
        Paint(x - here, x - inner, py, style_.Pen);
        Paint(x - inner, x + inner, py, style_.Brush);
        Paint(x + inner, x + here, py, style_.Pen);
        above = here;
        here = below;
    }
    changed_.Add({static_cast<int>(std::max<int64_t>(x - r, 0)), static_cast<int>(top + firstRow),
                  static_cast<int>(std::min<int64_t>(x + r, width_)), static_cast<int>(top + endRow)});
}

ChangedArea Surface::TakeChangedArea() {
    return std::exchange(changed_, {});
}

} // namespace nebulor
