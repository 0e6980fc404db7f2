// What the numbers of a run cost: all of them once, as the panel reads them once per 20 ms tick, against
// one step of the same bodies; and the periods followed in every step, against the step alone.

#include "measurements/Measurements.h"
#include "simulation/IntegrationStep.h"

#include <benchmark/benchmark.h>

#include <random>

namespace nebulor {
namespace {

// 25 bodies, every one with mass, on a 5 x 5 grid 120 apart across and 70 apart down, drifting slowly:
// every pair is measured, none is skipped for lack of mass.
SimulationState GridState(int bodies) {
    SimulationState state;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> drift(-0.6, 0.6); // lengths per 32 steps
    state.BodyCount = bodies;
    for (int b = 1; b <= bodies; ++b) {
        const int column = (b - 1) % 5;
        const int row = (b - 1) / 5;
        state.Positions[0][b] = {-240.0 + 120.0 * column, 140.0 - 70.0 * row};
        state.StartVelocities[b] = {drift(random), drift(random)};
        state.Masses[b] = 0.1 + 0.025 * b;
        state.Radii[b] = 10;
    }
    state.Masses[13] = 100.0; // a heaviest body in the middle
    PrepareRun(state);
    return state;
}

struct NoDrawing final : StepDrawing {
    void MoveBody(int, const Vector2&, const Vector2&) override {}
};

// Everything the panel shows: the system's quantities and every body's measures. A tick is 20 ms.
void MeasureEverything(benchmark::State& bench) {
    const SimulationState state = GridState(static_cast<int>(bench.range(0)));
    const Measurements measurements(state);
    for (auto _ : bench) {
        SystemQuantities system = measurements.System(state, 12345);
        benchmark::DoNotOptimize(system);
        for (int body = 1; body <= state.BodyCount; ++body) {
            BodyMeasures measures = measurements.Body(state, body);
            benchmark::DoNotOptimize(measures);
        }
    }
}

// The reference: one step of the same bodies.
void StepAlone(benchmark::State& bench) {
    SimulationState state = GridState(static_cast<int>(bench.range(0)));
    const SimulationState prepared = state;
    NoDrawing none;
    int steps = 0;
    for (auto _ : bench) {
        if (++steps == 1000) {
            state = prepared; // the bodies stay apart
            steps = 0;
        }
        benchmark::DoNotOptimize(SimulationStep(state, none));
    }
}

// A step that tells the period tracker of its moves.
void StepWithPeriods(benchmark::State& bench) {
    SimulationState state = GridState(static_cast<int>(bench.range(0)));
    const SimulationState prepared = state;
    Measurements measurements(state);
    int steps = 0;
    for (auto _ : bench) {
        if (++steps == 1000) {
            state = prepared;
            steps = 0;
        }
        benchmark::DoNotOptimize(SimulationStep(state, measurements.Periods()));
    }
}

BENCHMARK(MeasureEverything)->Arg(2)->Arg(25);
BENCHMARK(StepAlone)->Arg(25);
BENCHMARK(StepWithPeriods)->Arg(25);

} // namespace
} // namespace nebulor
