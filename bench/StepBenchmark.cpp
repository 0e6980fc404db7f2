// Cost of one integration step, with and without drawing, and of one timer tick at full speed.

#include "display/BodyDrawing.h"
#include "simulation/IntegrationStep.h"

#include <benchmark/benchmark.h>

#include <random>

namespace nebulor {
namespace {

constexpr int SurfaceWidth = 700;
constexpr int SurfaceHeight = 400;
// Steps between restarts from the start configuration, so that the bodies stay on the surface and
// never meet; the restart itself is not timed.
constexpr int StepsPerRun = 1000;

struct NoHalt : RunOwner {
    void StopRun() override { halted = true; }
    bool halted = false;
};

// Up to 25 light bodies on a 5 x 5 grid, 120 apart across and 70 apart down, drifting slowly.
SimulationState GridState(int bodies, int radius) {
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
        state.Radii[b] = radius;
    }
    PrepareRun(state);
    state.Running = true;
    return state;
}

void RunSteps(benchmark::State& bench, int bodies, bool drawing, int stepsPerIteration) {
    SimulationState state = GridState(bodies, 10);
    Surface surface;
    BodyDrawing bodyDrawing(state, surface);
    // An empty surface takes every drawing call without painting anything.
    bodyDrawing.RedrawBodies(drawing ? SurfaceWidth : 0, drawing ? SurfaceHeight : 0, 0);
    const SimulationState prepared = state;
    const Surface startSurface = surface;
    NoHalt owner;
    int sinceStart = 0;
    for (auto _ : bench) {
        if (sinceStart >= StepsPerRun) {
            bench.PauseTiming();
            state = prepared;
            surface = startSurface;
            sinceStart = 0;
            bench.ResumeTiming();
        }
        for (int step = 0; step < stepsPerIteration; ++step) {
            SimulationStep(state, bodyDrawing, owner);
        }
        sinceStart += stepsPerIteration;
        benchmark::DoNotOptimize(state);
        benchmark::ClobberMemory();
    }
    if (owner.halted) {
        bench.SkipWithError("a close approach halted the run");
    }
    bench.counters["pairs"] = bodies * (bodies - 1) / 2.0;
}

void StepPhysics(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), false, 1);
}

void StepWithDrawing(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), true, 1);
}

// One tick at speed 100: a hundred steps with their drawing.
void TickAtFullSpeed(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), true, 100);
}

BENCHMARK(StepPhysics)->Arg(2)->Arg(10)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepWithDrawing)->Arg(2)->Arg(10)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickAtFullSpeed)->Arg(25)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nebulor
