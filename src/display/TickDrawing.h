#pragma once

// Drawing once per timer tick: the moves of the tick's steps are gathered and put on the surface together.

#include "display/BodyDrawing.h"
#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

#include <bit>
#include <cstdint>

namespace nebulor {

// The same bits make the same figure. Equal values with other bits (0 and -0) count as different
// places, which costs a figure or two but is never wrong.
inline bool SamePlace(const Vector2& a, const Vector2& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

// In the normal style a figure drawn twice leaves no trace and the order of the figures does not
// matter, so a body that moves from p0 to p1, then to p2, ... pk within a tick leaves the same pixels
// as one move from p0 to pk. Once the gathered moves are drawn, and at the latest when the tick drawing
// goes, whoever reads the surface finds, pixel for pixel, what drawing every move at once would have left.
class TickDrawing final : public StepDrawing {
public:
    explicit TickDrawing(BodyDrawing& drawing) : drawing_(drawing) {}
    TickDrawing(const TickDrawing&) = delete;
    TickDrawing& operator=(const TickDrawing&) = delete;
    ~TickDrawing() { DrawGatheredMoves(); }

    void MoveBody(int body, const Vector2& from, const Vector2& to) override;

    // Puts every gathered move on the surface; nothing is left pending.
    void DrawGatheredMoves();

private:
    // Where a body was drawn when the gathering began, and where it is to be drawn now.
    struct GatheredMove {
        bool Pending = false;
        Vector2 From;
        Vector2 To;
    };

    BodyDrawing& drawing_;
    PerBody<GatheredMove> moves_{};
};

} // namespace nebulor
