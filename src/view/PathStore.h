#pragma once

// Each body's path over a run, in the simulation's coordinates, as the view draws it: fed once per step, so
// that a path looks the same at every speed, and bounded in memory over any length of run.

#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace nebulor {

// A stretch of the run's steps that the store holds in full: row i shows where step FirstStep + i left
// things (step 0 is the start configuration). Each row holds Stride points: the centre of mass first, then
// bodies 1 to BodyCount.
struct PathPiece {
    int64_t FirstStep;
    int Rows;
    const Vector2* Points;
};

// Told of every move of every step (pass it to SimulationRun::Advance), it keeps each body's path and the
// system's centre of mass step by step. The most recent steps are always kept whole, so a path reaches its
// body; when the memory is full, the older stretches are thinned evenly, every other one dropped, so that
// what is left still covers the whole run at even spacing in steps.
class PathStore final : public StepDrawing {
public:
    // Points held at most, all tracks together (4 MiB): what a redraw of every path can afford in a few tens
    // of milliseconds, far below what memory would allow.
    static constexpr std::size_t MaxPoints = std::size_t{1} << 18;
    // Stretches held at most, and how many of them are the most recent ones, always kept.
    static constexpr int MaxPieces = 64;
    static constexpr int RecentPieces = 16;

    PathStore() = default;
    PathStore(const PathStore&) = delete;
    PathStore& operator=(const PathStore&) = delete;

    // New paths from the bodies where the current buffer has them, as Start, Open and OK in the settings
    // show them; the masses and radii are taken now.
    void Begin(const SimulationState& state);
    // No bodies and no paths.
    void Clear();

    void MoveBody(int body, const Vector2& from, const Vector2& to) override;

    int BodyCount() const { return bodyCount_; }
    // Points per row: the centre of mass and every body.
    int Stride() const { return bodyCount_ + 1; }
    // Where body 1..BodyCount is shown now: where the last step that moved it left it. A halting step
    // moves nothing, so after a halt this is where the close pair met.
    const Vector2& Position(int body) const { return shown_[body]; }
    int32_t Radius(int body) const { return radii_[body]; }
    // The centre of mass of the positions shown now, or their plain mean when the masses add up to nothing.
    const Vector2& CentreOfMass() const { return centre_; }
    // Steps since Begin, a halting one included.
    int64_t Steps() const { return steps_; }
    // Steps in a whole stretch.
    int PieceSteps() const { return pieceSteps_; }
    // What the store holds, oldest first.
    std::vector<PathPiece> Pieces() const;
    // Bytes held for points, spare stretches included.
    std::size_t MemoryBytes() const;
    // Changes at each Begin and Clear, so that a drawing of the paths knows when it has to start afresh.
    uint64_t Generation() const { return generation_; }

private:
    struct Piece {
        int64_t Index; // FirstStep / PieceSteps
        int Rows;
        std::unique_ptr<Vector2[]> Points;
    };

    void EndStep();
    void AddRow();
    void StartPiece(int64_t index);
    void Recycle(Piece& piece);

    int bodyCount_ = 0;
    PerBody<double> masses_{};
    PerBody<int32_t> radii_{};
    PerBody<Vector2> shown_{};
    Vector2 centre_;
    int64_t steps_ = 0;
    int pieceSteps_ = 1;
    // Of the older stretches, only those whose index is a multiple of this are kept.
    int64_t spacing_ = 1;
    std::vector<Piece> older_;
    std::deque<Piece> recent_; // the last one is being filled
    std::vector<std::unique_ptr<Vector2[]>> spare_;
    uint64_t generation_ = 0;
};

} // namespace nebulor
