#include "display/SimulationRun.h"

#include "display/TickDrawing.h"

namespace nebulor {

void SimulationRun::Begin(int width, int height) {
    PrepareRun(state_);
    drawing_.RedrawBodies(width, height, state_.CurrentBuffer);
}

RunProgress SimulationRun::Advance(int steps) {
    RunProgress progress;
    TickDrawing gathered(drawing_);
    while (progress.Steps < steps) {
        progress.Last = SimulationStep(state_, gathered);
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
