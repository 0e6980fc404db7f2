#include "view/PathStore.h"

#include "display/TickDrawing.h"

#include <algorithm>
#include <cmath>

namespace nebulor {

namespace {

// Shorter stretches would make the drawn history patchy for little memory.
constexpr int MinPieceSteps = 16;

} // namespace

void PathStore::Begin(const SimulationState& state) {
    Clear();
    bodyCount_ = std::max(0, LastBody(state));
    for (int body = 1; body <= bodyCount_; ++body) {
        masses_[body] = state.Masses[body];
        radii_[body] = state.Radii[body];
        shown_[body] = state.Positions[state.CurrentBuffer][body];
    }
    pieceSteps_ = std::max<int>(MinPieceSteps, static_cast<int>(MaxPoints / (MaxPieces * Stride())));
    StartPiece(0);
    AddRow();
}

void PathStore::Clear() {
    // Spare stretches fit only one length of row, so they go too.
    older_.clear();
    recent_.clear();
    spare_.clear();
    bodyCount_ = 0;
    steps_ = 0;
    spacing_ = 1;
    centre_ = {};
    ++generation_;
}

void PathStore::MoveBody(int body, const Vector2& from, const Vector2& to) {
    if (body < 1 || body > bodyCount_) {
        return;
    }
    // As on the surface: a move to the same place leaves the body where it is shown, and a halting step
    // moves every body so, one step ahead of the picture.
    if (!SamePlace(from, to)) {
        shown_[body] = to;
    }
    // The step tells of its bodies in order, all of them or none.
    if (body == bodyCount_) {
        EndStep();
    }
}

void PathStore::EndStep() {
    ++steps_;
    if (steps_ % pieceSteps_ == 0) {
        StartPiece(steps_ / pieceSteps_);
    }
    AddRow();
}

void PathStore::AddRow() {
    // Plain doubles: this is for the picture, and runs once per step.
    double mass = 0.0;
    double x = 0.0;
    double y = 0.0;
    for (int body = 1; body <= bodyCount_; ++body) {
        mass += masses_[body];
        x += masses_[body] * shown_[body].x;
        y += masses_[body] * shown_[body].y;
    }
    if (mass != 0.0 && std::isfinite(mass)) {
        centre_ = {x / mass, y / mass};
    } else {
        x = 0.0;
        y = 0.0;
        for (int body = 1; body <= bodyCount_; ++body) {
            x += shown_[body].x;
            y += shown_[body].y;
        }
        centre_ = bodyCount_ > 0 ? Vector2{x / bodyCount_, y / bodyCount_} : Vector2{};
    }
    Piece& piece = recent_.back();
    Vector2* row = piece.Points.get() + static_cast<std::ptrdiff_t>(piece.Rows) * Stride();
    row[0] = centre_;
    std::copy(shown_.begin() + 1, shown_.begin() + 1 + bodyCount_, row + 1);
    ++piece.Rows;
}

void PathStore::StartPiece(int64_t index) {
    if (static_cast<int>(recent_.size()) == RecentPieces) {
        Piece oldest = std::move(recent_.front());
        recent_.pop_front();
        if (oldest.Index % spacing_ == 0) {
            older_.push_back(std::move(oldest));
        } else {
            Recycle(oldest);
        }
        if (static_cast<int>(older_.size()) > MaxPieces - RecentPieces) {
            // Full: every other older stretch goes, and from now on only those at the new spacing are kept.
            spacing_ *= 2;
            const auto dropped = std::stable_partition(older_.begin(), older_.end(), [&](const Piece& piece) {
                return piece.Index % spacing_ == 0;
            });
            for (auto piece = dropped; piece != older_.end(); ++piece) {
                Recycle(*piece);
            }
            older_.erase(dropped, older_.end());
        }
    }
    std::unique_ptr<Vector2[]> points;
    if (!spare_.empty()) {
        points = std::move(spare_.back());
        spare_.pop_back();
    } else {
        points = std::make_unique<Vector2[]>(static_cast<std::size_t>(pieceSteps_) * Stride());
    }
    recent_.push_back({index, 0, std::move(points)});
}

void PathStore::Recycle(Piece& piece) {
    if (piece.Points) {
        spare_.push_back(std::move(piece.Points));
    }
}

std::vector<PathPiece> PathStore::Pieces() const {
    std::vector<PathPiece> pieces;
    pieces.reserve(older_.size() + recent_.size());
    for (const Piece& piece : older_) {
        pieces.push_back({piece.Index * pieceSteps_, piece.Rows, piece.Points.get()});
    }
    for (const Piece& piece : recent_) {
        pieces.push_back({piece.Index * pieceSteps_, piece.Rows, piece.Points.get()});
    }
    return pieces;
}

std::size_t PathStore::MemoryBytes() const {
    const std::size_t pieces = older_.size() + recent_.size() + spare_.size();
    return pieces * static_cast<std::size_t>(pieceSteps_) * static_cast<std::size_t>(Stride()) *
           sizeof(Vector2);
}

} // namespace nebulor
