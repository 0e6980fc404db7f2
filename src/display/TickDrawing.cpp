#include "display/TickDrawing.h"

namespace nebulor {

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
