#pragma once

// A quantity against the step, for a graph of a run of any length in bounded memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace nebulor {

// Holds at most `capacity` of the points offered to it, spread evenly over the whole run: it keeps every
// point until full, then drops every other one and from then on keeps only every second point offered,
// and so on, halving its resolution each time it fills. The latest point offered is kept apart, so that a
// graph always reaches the present.
class ThinnedSeries {
public:
    struct Point {
        int64_t Step;
        double Value;
        bool operator==(const Point&) const = default;
    };

    // capacity: at least 2.
    explicit ThinnedSeries(std::size_t capacity);

    void Add(int64_t step, double value);
    void Clear();

    // The points kept, oldest first; the latest offered is among them only when it was kept.
    const std::vector<Point>& Points() const { return points_; }
    std::optional<Point> Latest() const { return latest_; }
    // Offered points between two kept ones: 1, 2, 4, ...
    int64_t Stride() const { return stride_; }

private:
    std::size_t capacity_;
    std::vector<Point> points_;
    std::optional<Point> latest_;
    int64_t offered_ = 0;
    int64_t stride_ = 1;
};

} // namespace nebulor
