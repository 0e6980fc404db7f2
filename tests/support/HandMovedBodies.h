#pragma once

// Bodies moved by hand along paths a test chooses, told to a StepDrawing step by step and body by body, as a
// step tells it: no physics, so a test knows every place without working out gravity.

#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nebulor {

struct HandMovedBody {
    double mass;
    int32_t radius;
    std::function<Vector2(int64_t step)> at; // where the body is after `step` steps; step 0 is the start
};

class HandMovedBodies {
public:
    explicit HandMovedBodies(std::vector<HandMovedBody> bodies) : bodies_(std::move(bodies)) {
        state.BodyCount = static_cast<int32_t>(bodies_.size());
        for (int b = 1; b <= state.BodyCount; ++b) {
            state.Positions[0][b] = bodies_[b - 1].at(0);
            state.Masses[b] = bodies_[b - 1].mass;
            state.Radii[b] = bodies_[b - 1].radius;
        }
    }

    // The next `count` steps, each body moved from where the last step left it.
    void Steps(int64_t count, StepDrawing& drawing) {
        for (int64_t i = 0; i < count; ++i, ++step_) {
            for (int b = 1; b <= state.BodyCount; ++b) {
                drawing.MoveBody(b, bodies_[b - 1].at(step_), bodies_[b - 1].at(step_ + 1));
            }
        }
    }

    int64_t Step() const { return step_; }

    SimulationState state; // the start configuration in buffer 0, the masses and the radii

private:
    std::vector<HandMovedBody> bodies_;
    int64_t step_ = 0;
};

} // namespace nebulor
