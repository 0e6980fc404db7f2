#pragma once

#include "simulation/SimulationState.h"

namespace nebulor {

// How a step shows what it does; the picture implements it, so the numeric core knows nothing of
// pixels. Positions are in lengths, as the state holds them at the moment of the call.
class StepDrawing {
public:
    // Body `body` leaves `from` for `to`: erased at the one place and drawn at the other. Both may be
    // the same place, which leaves the picture as it was.
    virtual void MoveBody(int body, const Vector2& from, const Vector2& to) = 0;

protected:
    ~StepDrawing() = default;
};

} // namespace nebulor
