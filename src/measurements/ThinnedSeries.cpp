/*
 * Keeps an evenly spaced sample of a series in bounded memory by doubling its stride each time the
 * buffer fills, with the latest point stored apart.
 */
#include "measurements/ThinnedSeries.h"

#include <algorithm>

namespace nebulor {

// A capacity of 2 or more means thinning a full buffer always frees room for the next point.
ThinnedSeries::ThinnedSeries(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 2)) {
    points_.reserve(capacity_);
}

void ThinnedSeries::Add(int64_t step, double value) {
    latest_ = Point{step, value};
    if (offered_++ % stride_ != 0) {
        return;
    }
    if (points_.size() == capacity_) {
        // The points kept were offered at 0, s, 2s, ...: those at 0, 2s, 4s, ... stay.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < points_.size(); i += 2) {
            points_[kept++] = points_[i];
        }
        points_.resize(kept);
        stride_ *= 2;
        // Capacity 4, points 0 to 3 kept: offering point 4 leaves offered_ at 5. Thinning keeps 0
        // and 2 and sets stride 2. Since (5 - 1) % 2 is 0, point 4 is pushed, giving 0, 2, 4.
        if ((offered_ - 1) % stride_ != 0) {
            return;
        }
    }
    points_.push_back(*latest_);
}

void ThinnedSeries::Clear() {
    points_.clear();
    latest_.reset();
    offered_ = 0;
    stride_ = 1;
}

} // namespace nebulor
