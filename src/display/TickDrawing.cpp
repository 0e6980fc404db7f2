#include "display/TickDrawing.h"

#include <bit>
#include <cstdint>

namespace nebulor {

bool SamePlace(const Vector2& a, const Vector2& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

void TickDrawing::MoveBody(int body, const Vector2& from, const Vector2& to) {
    // Erased and drawn at the same place: the picture stays as it was.
    if (SamePlace(from, to)) {
        return;
    }
    GatheredMove& move = moves_[body];
    if (move.Pending) {
        // Erasing the body where the gathered move draws it cancels that draw.
        if (SamePlace(from, move.To)) {
            move.To = to;
            return;
        }
        // Not a continuation: this body's gathered figures go on the surface now, which in the normal
        // style leaves the same pixels as drawing them later.
        drawing_.MoveBody(body, move.From, move.To);
    }
    move = {true, from, to};
}

void TickDrawing::DrawGatheredMoves() {
    for (int body = 1; body <= MaxBodies; ++body) {
        GatheredMove& move = moves_[body];
        if (move.Pending) {
            move.Pending = false;
            drawing_.MoveBody(body, move.From, move.To);
        }
    }
}

} // namespace nebulor
