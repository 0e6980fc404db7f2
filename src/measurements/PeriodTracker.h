#pragma once

// Each body's period as the run shows it: the steps between its last two passages through one direction
// around the centre body.

#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

#include <cstdint>
#include <optional>

namespace nebulor {

// Told of every move of every step, as the bodies' paths are (SimulationRun::Advance), it follows each
// body's direction as seen from the centre body. The direction measured is the one the body had at Start,
// which counts as its first passage; a passage is the first step that finds the body on or past that ray,
// come round from the other side of it. A period is the steps since the last passage turning the same way,
// so that a body that swings back over the ray does not count a turn. A few multiplications per body and
// step, nothing allocated.
class PeriodTracker final : public StepDrawing {
public:
    // From the state as Start prepares it (buffer 0); centre is the body the directions are seen from, 0
    // for none.
    PeriodTracker(const SimulationState& prepared, int centre);

    void MoveBody(int body, const Vector2& from, const Vector2& to) override;

    // Steps between the body's last two passages turning the same way, the latest of either way; none
    // before its first whole turn, and for the centre body itself.
    std::optional<int64_t> MeasuredPeriod(int body) const;
    // Steps whose moves the tracker has been told of.
    int64_t Steps() const { return steps_; }

private:
    void EndStep();

    int last_;
    int centre_;
    int64_t steps_ = 0;
    PerBody<Vector2> at_{};        // where the moves of the step under way took each body
    PerBody<Vector2> reference_{}; // the direction at Start, from the centre body; (0, 0) follows nothing
    PerBody<int> side_{};          // which side of the reference line the body was on: -1, 0 or 1
    // The step of the last passage turning each way; Start counts as one of both.
    PerBody<int64_t> anticlockwise_{};
    PerBody<int64_t> clockwise_{};
    PerBody<int64_t> period_{}; // 0 for none yet
};

} // namespace nebulor
