#include "measurements/ThinnedSeries.h"

#include <gtest/gtest.h>

#include <vector>

namespace nebulor {
namespace {

// Points offered at steps 0, 10, 20, ...: which stay, worked out by hand.
TEST(ThinnedSeriesTest, KeepsPointsSpreadEvenlyWithinItsCapacity) {
    struct Case {
        std::size_t capacity;
        int offered;
        std::vector<int64_t> kept; // steps
        int64_t stride;
    };
    const Case cases[] = {
        {4, 3, {0, 10, 20}, 1},
        {4, 4, {0, 10, 20, 30}, 1},
        // Full at the fifth: 0 and 20 stay, and of the offered from then on every second (40, 60, ...).
        {4, 5, {0, 20, 40}, 2},
        {4, 6, {0, 20, 40}, 2},
        {4, 7, {0, 20, 40, 60}, 2},
        // Full again at the ninth: 0 and 40 stay, then 80, 120, ...
        {4, 9, {0, 40, 80}, 4},
        {4, 17, {0, 80, 160}, 8},
        {2, 5, {0, 40}, 4},
        // An odd capacity: full at the fourth (30), which falls between the points kept from then on.
        {3, 4, {0, 20}, 2},
        {3, 7, {0, 40}, 4},
        {3, 9, {0, 40, 80}, 4},
        {6, 12, {0, 20, 40, 60, 80, 100}, 2},
        // Full again at the thirteenth, which is kept: 0, 40, 80 stay, then 120.
        {6, 13, {0, 40, 80, 120}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " points, " << c.offered << " offered");
        ThinnedSeries series(c.capacity);
        for (int i = 0; i < c.offered; ++i) {
            series.Add(10 * i, 0.5 * i);
        }
        std::vector<int64_t> kept;
        for (const ThinnedSeries::Point& point : series.Points()) {
            kept.push_back(point.Step);
            EXPECT_EQ(point.Value, 0.05 * static_cast<double>(point.Step));
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_LE(series.Points().size(), c.capacity);
        EXPECT_EQ(series.Stride(), c.stride);
        EXPECT_EQ(series.Latest(), (ThinnedSeries::Point{10 * (c.offered - 1), 0.5 * (c.offered - 1)}));
    }
}

TEST(ThinnedSeriesTest, AMillionTicksStayWithinCapacity) {
    ThinnedSeries series(1000);
    for (int64_t tick = 0; tick < 1000000; ++tick) {
        series.Add(tick * 100, 1.0);
        ASSERT_LE(series.Points().size(), 1000u);
    }
    // 2^10 = 1024 ticks between kept points: 977 of them, the first at step 0.
    EXPECT_EQ(series.Stride(), 1024);
    EXPECT_EQ(series.Points().size(), 977u);
    EXPECT_EQ(series.Points().front().Step, 0);
    EXPECT_EQ(series.Points().back().Step, 976 * 1024 * 100);
    series.Clear();
    EXPECT_TRUE(series.Points().empty());
    EXPECT_FALSE(series.Latest());
    series.Add(5, 2.0);
    EXPECT_EQ(series.Points(), (std::vector<ThinnedSeries::Point>{{5, 2.0}}));
}

} // namespace
} // namespace nebulor
