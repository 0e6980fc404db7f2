// The paths kept for the teaching view: step by step whatever the ticks, where the picture shows the bodies,
// and within their memory over any length of run.

#include "view/PathStore.h"

#include "display/SimulationRun.h"
#include "support/HandMovedBodies.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <malloc.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count: its allocator is not glibc's, whose figures then say nothing.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace nebulor {
namespace {

bool SameBits(const Vector2& a, const Vector2& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

// The figure-eight of three equal bodies, in the table's units.
SimulationState FigureEight() {
    SimulationState state;
    state.BodyCount = 3;
    state.Positions[0][1] = {151, -38};
    state.Positions[0][2] = {-151, 38};
    state.Positions[0][3] = {0, 0};
    state.StartVelocities[1] = {14, 13};
    state.StartVelocities[2] = {14, 13};
    state.StartVelocities[3] = {-28, -26};
    for (int b = 1; b <= 3; ++b) {
        state.Masses[b] = 2110;
        state.Radii[b] = 6;
    }
    return state;
}

// A run of the scene, `steps` steps in ticks of `perTick`, its paths kept.
struct KeptRun {
    KeptRun(const SimulationState& start, int64_t steps, int perTick) : state(start) {
        run.Begin(0, 0);
        paths.Begin(state);
        for (int64_t done = 0; done < steps; done += perTick) {
            last = run.Advance(perTick, &paths);
            if (last.Last.EndsRun()) {
                break;
            }
        }
    }

    SimulationState state;
    Surface none;
    BodyDrawing unseen{state, none};
    SimulationRun run{state, unseen};
    PathStore paths;
    RunProgress last;
};

void ExpectSamePaths(const PathStore& one, const PathStore& other) {
    ASSERT_EQ(one.Steps(), other.Steps());
    const std::vector<PathPiece> ones = one.Pieces();
    const std::vector<PathPiece> others = other.Pieces();
    ASSERT_EQ(ones.size(), others.size());
    for (std::size_t i = 0; i < ones.size(); ++i) {
        ASSERT_EQ(ones[i].FirstStep, others[i].FirstStep);
        ASSERT_EQ(ones[i].Rows, others[i].Rows);
        for (int k = 0; k < ones[i].Rows * one.Stride(); ++k) {
            ASSERT_TRUE(SameBits(ones[i].Points[k], others[i].Points[k])) << "piece " << i << ", point " << k;
        }
    }
}

TEST(PathStoreTest, ThePathsAreTheSameHoweverTheStepsAreGroupedIntoTicks) {
    // Past the point where older stretches are thinned, for three bodies.
    constexpr int64_t Steps = 70000;
    const KeptRun speedOne(FigureEight(), Steps, 1);
    const KeptRun speedHundred(FigureEight(), Steps, 100);
    EXPECT_EQ(speedOne.paths.Steps(), Steps);
    EXPECT_GT(speedOne.paths.Steps(),
              static_cast<int64_t>(PathStore::MaxPieces) * speedOne.paths.PieceSteps());
    ExpectSamePaths(speedOne.paths, speedHundred.paths);
    // The last row is where the run left the bodies.
    const PathPiece last = speedOne.paths.Pieces().back();
    const Vector2* row = last.Points + static_cast<std::ptrdiff_t>(last.Rows - 1) * speedOne.paths.Stride();
    for (int b = 1; b <= 3; ++b) {
        EXPECT_TRUE(SameBits(row[b], speedOne.state.Positions[speedOne.state.CurrentBuffer][b]));
        EXPECT_TRUE(SameBits(speedOne.paths.Position(b), row[b]));
    }
}

TEST(PathStoreTest, EachRowHoldsTheCentreOfMassAndTheBodiesAfterItsStep) {
    // Body 1 (mass 3) along x, body 2 (mass 1) along y twice as fast: the centre of mass after step i is
    // (3 i / 4, 2 i / 4), exact in binary.
    HandMovedBodies bodies({{3.0, 5,
                             [](int64_t s) {
                                 return Vector2{static_cast<double>(s), 0.0};
                             }},
                            {1.0, 2, [](int64_t s) {
                                 return Vector2{0.0, 2.0 * static_cast<double>(s)};
                             }}});
    PathStore paths;
    paths.Begin(bodies.state);
    bodies.Steps(10, paths);
    EXPECT_EQ(paths.BodyCount(), 2);
    EXPECT_EQ(paths.Stride(), 3);
    EXPECT_EQ(paths.Steps(), 10);
    EXPECT_EQ(paths.Radius(1), 5);
    EXPECT_EQ(paths.Radius(2), 2);
    const std::vector<PathPiece> pieces = paths.Pieces();
    ASSERT_EQ(pieces.size(), 1U);
    ASSERT_EQ(pieces[0].FirstStep, 0);
    ASSERT_EQ(pieces[0].Rows, 11);
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const Vector2* row = pieces[0].Points + 3 * i;
        EXPECT_EQ(row[0].x, 0.75 * i);
        EXPECT_EQ(row[0].y, 0.5 * i);
        EXPECT_EQ(row[1].x, i);
        EXPECT_EQ(row[1].y, 0.0);
        EXPECT_EQ(row[2].x, 0.0);
        EXPECT_EQ(row[2].y, 2.0 * i);
    }
    EXPECT_EQ(paths.CentreOfMass().x, 7.5);
    EXPECT_EQ(paths.CentreOfMass().y, 5.0);
}

TEST(PathStoreTest, MassesThatAddUpToNothingTakeThePlainMean) {
    HandMovedBodies bodies({{1.0, 1,
                             [](int64_t) {
                                 return Vector2{10.0, 4.0};
                             }},
                            {-1.0, 1, [](int64_t) {
                                 return Vector2{-2.0, 8.0};
                             }}});
    PathStore paths;
    paths.Begin(bodies.state);
    EXPECT_EQ(paths.CentreOfMass().x, 4.0);
    EXPECT_EQ(paths.CentreOfMass().y, 6.0);
}

TEST(PathStoreTest, AHaltingStepLeavesTheBodiesWhereThePictureShowsThem) {
    // Two bodies falling towards each other.
    SimulationState start;
    start.BodyCount = 2;
    start.Positions[0][1] = {-40, 0};
    start.Positions[0][2] = {40, 0};
    start.StartVelocities[1] = {32, 0};
    start.StartVelocities[2] = {-32, 0};
    start.Masses[1] = start.Masses[2] = 10;
    start.Radii[1] = start.Radii[2] = 3;
    const KeptRun run(start, 1000, 7);
    ASSERT_TRUE(run.last.Last.Halted());
    const ClosePair& pair = *run.last.Last.Pairs.begin();
    EXPECT_TRUE(SameBits(run.paths.Position(pair.First), pair.FirstAt));
    EXPECT_TRUE(SameBits(run.paths.Position(pair.Second), pair.SecondAt));
    // The state itself has gone one step further; the halting step is counted.
    EXPECT_FALSE(SameBits(run.state.Positions[run.state.CurrentBuffer][pair.First], pair.FirstAt));
    int64_t held = 0;
    for (const PathPiece& piece : run.paths.Pieces()) {
        held += piece.Rows;
    }
    EXPECT_EQ(run.paths.Steps() + 1, held);
}

// Bytes the heap holds now, whoever allocated them.
std::size_t HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST(PathStoreTest, ALongRunStaysWithinTheMemoryBoundAndIsThinnedEvenly) {
    constexpr int64_t Steps = 1000000;
    constexpr std::size_t Bound = 64'000'000;
    std::vector<HandMovedBody> moving;
    for (int b = 1; b <= MaxBodies; ++b) {
        moving.push_back({1.0, 3, [b](int64_t s) {
                              return Vector2{static_cast<double>(s), static_cast<double>(b)};
                          }});
    }
    HandMovedBodies bodies(std::move(moving));
    const std::size_t before = HeapBytes();
    std::size_t most = 0;
    PathStore paths;
    paths.Begin(bodies.state);
    for (int64_t done = 0; done < Steps; done += 10000) {
        bodies.Steps(10000, paths);
        most = std::max(most, HeapBytes() - std::min(before, HeapBytes()));
    }
    EXPECT_LE(most, Bound);
    EXPECT_LE(paths.MemoryBytes(), Bound);
    EXPECT_EQ(paths.Steps(), Steps);

    const std::vector<PathPiece> pieces = paths.Pieces();
    const int64_t length = paths.PieceSteps();
    ASSERT_GE(pieces.size(), static_cast<std::size_t>(PathStore::RecentPieces));
    // The start is kept, and every point is where the body was after its row's step.
    EXPECT_EQ(pieces.front().FirstStep, 0);
    for (const PathPiece& piece : pieces) {
        for (int row = 0; row < piece.Rows; row += 97) {
            const Vector2& at = piece.Points[static_cast<std::ptrdiff_t>(row) * paths.Stride() + 7];
            ASSERT_EQ(at.x, static_cast<double>(piece.FirstStep + row));
            ASSERT_EQ(at.y, 7.0);
        }
    }
    // The recent stretches are whole and reach the last step.
    const std::size_t older = pieces.size() - PathStore::RecentPieces;
    for (std::size_t i = older; i < pieces.size(); ++i) {
        if (i > older) {
            EXPECT_EQ(pieces[i].FirstStep, pieces[i - 1].FirstStep + length);
        }
        EXPECT_EQ(pieces[i].Rows, i + 1 < pieces.size() ? length : Steps - pieces[i].FirstStep + 1);
    }
    // The older ones are whole stretches spread evenly over the run, and there are enough of them.
    ASSERT_GE(older, static_cast<std::size_t>((PathStore::MaxPieces - PathStore::RecentPieces) / 2));
    const int64_t spacing = pieces[1].FirstStep - pieces[0].FirstStep;
    EXPECT_GT(spacing, length);
    for (std::size_t i = 0; i < older; ++i) {
        EXPECT_EQ(pieces[i].Rows, length);
        if (i > 0) {
            EXPECT_EQ(pieces[i].FirstStep - pieces[i - 1].FirstStep, spacing) << i;
        }
    }
}

TEST(PathStoreTest, BeginStartsNewPathsAndClearLeavesNone) {
    HandMovedBodies bodies({{1.0, 4, [](int64_t s) { return Vector2{static_cast<double>(s), 1.0}; }}});
    PathStore paths;
    paths.Begin(bodies.state);
    const uint64_t first = paths.Generation();
    bodies.Steps(50, paths);
    paths.Begin(bodies.state);
    EXPECT_NE(paths.Generation(), first);
    EXPECT_EQ(paths.Steps(), 0);
    ASSERT_EQ(paths.Pieces().size(), 1U);
    EXPECT_EQ(paths.Pieces()[0].Rows, 1);
    EXPECT_EQ(paths.Position(1).x, 0.0);
    paths.Clear();
    EXPECT_EQ(paths.BodyCount(), 0);
    EXPECT_TRUE(paths.Pieces().empty());
    EXPECT_EQ(paths.MemoryBytes(), 0U);
    // Moves of bodies it does not hold change nothing.
    paths.MoveBody(1, {0, 0}, {5, 5});
    EXPECT_EQ(paths.Steps(), 0);
}

} // namespace
} // namespace nebulor
