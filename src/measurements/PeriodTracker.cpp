#include "measurements/PeriodTracker.h"

#include "measurements/MeasuredReal.h"

namespace nebulor {

PeriodTracker::PeriodTracker(const SimulationState& prepared, int centre)
    : last_(LastBody(prepared)), centre_(centre >= 1 && centre <= LastBody(prepared) ? centre : 0) {
    if (centre_ == 0) {
        return;
    }
    const auto& start = prepared.Positions[0];
    for (int b = 1; b <= last_; ++b) {
        at_[b] = start[b];
        if (b != centre_) {
            reference_[b] = {start[b].x - start[centre_].x, start[b].y - start[centre_].y};
        }
    }
}

void PeriodTracker::MoveBody(int body, const Vector2&, const Vector2& to) {
    at_[body] = to;
    // The step moves every body in order, the last one last: then every new place is known.
    if (body == last_) {
        EndStep();
    }
}

void PeriodTracker::EndStep() {
    ++steps_;
    if (centre_ == 0) {
        return;
    }
    const Vector2 centre = at_[centre_];
    for (int b = 1; b <= last_; ++b) {
        const Vector2 reference = reference_[b];
        if (reference.x == 0.0 && reference.y == 0.0) {
            continue;
        }
        const MeasuredReal x = static_cast<MeasuredReal>(at_[b].x) - centre.x;
        const MeasuredReal y = static_cast<MeasuredReal>(at_[b].y) - centre.y;
        // Which side of the reference line, and whether on the reference's half of it.
        const MeasuredReal across = reference.x * y - reference.y * x;
        const MeasuredReal along = reference.x * x + reference.y * y;
        // Quiet comparisons: this runs within the step, which must not find a flag it did not raise.
        const int side = static_cast<int>(IsGreater(across, 0)) - static_cast<int>(IsLess(across, 0));
        const int before = side_[b];
        side_[b] = side;
        if (!IsGreater(along, 0)) {
            continue;
        }
        if (before < 0 && side >= 0) {
            period_[b] = steps_ - anticlockwise_[b];
            anticlockwise_[b] = steps_;
        } else if (before > 0 && side <= 0) {
            period_[b] = steps_ - clockwise_[b];
            clockwise_[b] = steps_;
        }
    }
}

std::optional<int64_t> PeriodTracker::MeasuredPeriod(int body) const {
    if (body < 1 || body > last_ || period_[body] == 0) {
        return std::nullopt;
    }
    return period_[body];
}

} // namespace nebulor
