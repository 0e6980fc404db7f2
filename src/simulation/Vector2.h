#pragma once

namespace nebulor {

// A position, velocity or acceleration in the plane: x to the right, y upwards.
struct Vector2 {
    double x = 0.0;
    double y = 0.0;
};

} // namespace nebulor
