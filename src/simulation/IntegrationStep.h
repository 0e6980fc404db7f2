#pragma once

// One integration step: pairwise gravity, semi-implicit Euler, and the moving picture.

#include "simulation/Extended.h"
#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace nebulor {

// 66.72 / 32^2 = 417 / 6400: the gravitational constant in lengths, masses and steps, held in extended
// precision: 1.0425 * 2^-4, its 64-bit significand rounded to nearest.
constexpr Extended ForceConstant = ExtendedFromBits({0x3FFB, 0x8570A3D70A3D70A4});
// A pair whose centres are not at least this far apart halts the run.
constexpr double CloseApproachDistance = 5.0;
constexpr std::size_t MaxPairs = MaxBodies * (MaxBodies - 1) / 2;

// Two bodies that came closer than CloseApproachDistance, with their centres where the picture shows
// them: as the step found them, before it moved anything.
struct ClosePair {
    int First;
    int Second;
    Vector2 FirstAt;
    Vector2 SecondAt;
};

// The close pairs of one step, in the order the step visited them. The storage is fixed, so that a step
// allocates nothing, and only the pairs held are copied.
class ClosePairs {
public:
    ClosePairs() = default;
    ClosePairs(const ClosePairs& other) { *this = other; }
    ClosePairs& operator=(const ClosePairs& other) {
        std::copy(other.begin(), other.end(), pairs_.begin());
        count_ = other.count_;
        return *this;
    }

    void Add(const ClosePair& pair) { pairs_[count_++] = pair; }
    bool IsEmpty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    const ClosePair* begin() const { return pairs_.data(); }
    const ClosePair* end() const { return pairs_.data() + count_; }

private:
    std::array<ClosePair, MaxPairs> pairs_; // only the first count_ are set
    std::size_t count_ = 0;
};

// What one step did. A close pair or a fault ends the run; whoever runs the step decides what that means
// for the picture and for the user.
struct StepOutcome {
    // A halting step wrote every new position in place, so the current buffer ends one step ahead of the
    // picture, which still shows every body where the step found it.
    ClosePairs Pairs;
    // An invalid operation, division by zero or overflow, as the user is told of it; nullptr for none. A
    // fault found before the bodies moved leaves every position and velocity as the step found them.
    const char* Fault = nullptr;

    bool Halted() const { return !Pairs.IsEmpty(); }
    bool EndsRun() const { return Halted() || Fault != nullptr; }
};

// Distance between the centres of bodies i and j in the current buffer, rounded to double once.
double BodyDistance(const SimulationState& state, int i, int j);

// Advances every body by one step and tells the drawing of every move. Neither a close approach nor a
// fault ends anything here: the outcome says what happened.
[[nodiscard]] StepOutcome SimulationStep(SimulationState& state, StepDrawing& drawing);

} // namespace nebulor
