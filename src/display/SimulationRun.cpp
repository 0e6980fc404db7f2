#include "display/SimulationRun.h"

#include "display/TickDrawing.h"

#include <optional>

namespace nebulor {

namespace {

// Each move goes to the picture and to whoever follows the bodies' paths.
class FollowedDrawing final : public StepDrawing {
public:
    FollowedDrawing(StepDrawing& picture, StepDrawing& paths) : picture_(picture), paths_(paths) {}

    void MoveBody(int body, const Vector2& from, const Vector2& to) override {
        picture_.MoveBody(body, from, to);
        paths_.MoveBody(body, from, to);
    }

private:
    StepDrawing& picture_;
    StepDrawing& paths_;
};

} // namespace

void SimulationRun::Begin(int width, int height) {
    PrepareRun(state_);
    drawing_.RedrawBodies(width, height, state_.CurrentBuffer);
}

RunProgress SimulationRun::Advance(int steps, StepDrawing* paths) {
    RunProgress progress;
    TickDrawing gathered(drawing_);
    std::optional<FollowedDrawing> followed;
    if (paths != nullptr) {
        followed.emplace(gathered, *paths);
    }
    StepDrawing& each = followed ? static_cast<StepDrawing&>(*followed) : gathered;
    while (progress.Steps < steps) {
        progress.Last = SimulationStep(state_, each);
        ++progress.Steps;
        if (progress.Last.EndsRun()) {
            break;
        }
    }
    // A halting step moved nothing on the picture, so its pairs go over every move made before them.
    gathered.DrawGatheredMoves();
    for (const ClosePair& pair : progress.Last.Pairs) {
        drawing_.HighlightPair(pair);
    }
    return progress;
}

} // namespace nebulor
