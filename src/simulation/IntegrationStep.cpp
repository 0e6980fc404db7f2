#include "simulation/IntegrationStep.h"

#include "simulation/ArithmeticError.h"

#include <array>
#include <cmath>

namespace nebulor {

namespace {

// Flags left by earlier work must not be blamed on this step; testing first is cheaper than clearing.
void ForgetEarlierFaults() {
    if (RaisedFaults() != 0) {
        ClearFaults(AllExtendedFaults);
    }
}

// The message of the gravest fault raised since ForgetEarlierFaults, or nullptr; the flags are cleared.
const char* TakeFault() {
    const int raised = RaisedFaults();
    if (raised == 0) {
        return nullptr;
    }
    ClearFaults(AllExtendedFaults);
    if ((raised & InvalidOperationFault) != 0) {
        return InvalidOperationMessage;
    }
    if ((raised & DivisionByZeroFault) != 0) {
        return DivisionByZeroMessage;
    }
    return OverflowMessage;
}

// Each stored value is formed in extended precision and rounded to double once, on assignment.
double Rounded(Extended value) {
    return static_cast<double>(value);
}

} // namespace

double BodyDistance(const SimulationState& state, int i, int j) {
    const Vector2& a = state.Positions[state.CurrentBuffer][i];
    const Vector2& b = state.Positions[state.CurrentBuffer][j];
    const Extended dx = static_cast<Extended>(a.x) - b.x;
    const Extended dy = static_cast<Extended>(a.y) - b.y;
    return Rounded(Sqrt(dx * dx + dy * dy));
}

StepOutcome SimulationStep(SimulationState& state, StepDrawing& drawing) {
    StepOutcome outcome;
    ForgetEarlierFaults();
    const int last = LastBody(state);
    state.Accelerations.fill({});

    const auto& current = state.Positions[state.CurrentBuffer];
    // Every pair's force is formed first and applied after, pair by pair in the same order, each value
    // rounded as before: the next pair's square root and division need not wait for the sums.
    struct PairForce {
        double x;
        double y;
        bool close;
    };
    std::array<PairForce, MaxPairs> forces;
    std::size_t pair = 0;
    for (int i = 1; i <= last; ++i) {
        for (int j = i + 1; j <= last; ++j, ++pair) {
            const double d = BodyDistance(state, i, j);
            // A quiet comparison: a distance that is not a number goes to the close approach unflagged.
            if (std::isgreaterequal(d, CloseApproachDistance)) {
                const double k = Rounded(ForceConstant / ((static_cast<Extended>(d) * d) * d));
                forces[pair] = {Rounded((static_cast<Extended>(current[j].x) - current[i].x) * k),
                                Rounded((static_cast<Extended>(current[j].y) - current[i].y) * k), false};
            } else {
                forces[pair] = {0.0, 0.0, true};
            }
        }
    }
    pair = 0;
    for (int i = 1; i <= last; ++i) {
        for (int j = i + 1; j <= last; ++j, ++pair) {
            const PairForce& f = forces[pair];
            if (!f.close) {
                Vector2& ai = state.Accelerations[i];
                Vector2& aj = state.Accelerations[j];
                ai.x = Rounded(ai.x + static_cast<Extended>(f.x) * state.Masses[j]);
                ai.y = Rounded(ai.y + static_cast<Extended>(f.y) * state.Masses[j]);
                aj.x = Rounded(aj.x - static_cast<Extended>(f.x) * state.Masses[i]);
                aj.y = Rounded(aj.y - static_cast<Extended>(f.y) * state.Masses[i]);
            } else {
                outcome.Pairs.Add({i, j, current[i], current[j]});
                // The update below then writes in place, and each body moves from its new place to
                // the same place: the picture stays as it was at the start of the step.
                state.NextBuffer = state.CurrentBuffer;
            }
        }
    }
    // Nothing has moved yet, so a fault here leaves the bodies shown where the state has them.
    outcome.Fault = TakeFault();
    if (outcome.Fault != nullptr) {
        return outcome;
    }

    const int from = state.CurrentBuffer;
    const int to = state.NextBuffer;
    for (int b = 1; b <= last; ++b) {
        Vector2& v = state.Velocities[b];
        const Vector2& a = state.Accelerations[b];
        v.x = Rounded(static_cast<Extended>(v.x) + a.x);
        v.y = Rounded(static_cast<Extended>(v.y) + a.y);
        const Vector2 p = state.Positions[from][b];
        state.Positions[to][b] = {Rounded(static_cast<Extended>(p.x) + v.x),
                                  Rounded(static_cast<Extended>(p.y) + v.y)};
        // Read after the write, so that a step writing in place moves nothing on the picture.
        drawing.MoveBody(b, state.Positions[from][b], state.Positions[to][b]);
    }
    state.CurrentBuffer = state.NextBuffer;
    state.NextBuffer = 3 - state.CurrentBuffer;
    // The step is complete and the picture matches the new current buffer, whatever it holds.
    outcome.Fault = TakeFault();
    return outcome;
}

} // namespace nebulor
