// Cost of one integration step, with and without drawing, and of one timer tick at full speed: the
// physics alone, drawn in every step, and drawn once per tick.

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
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
    return state;
}

// The same steps with no picture at all: the physics alone.
struct NoDrawing final : StepDrawing {
    void MoveBody(int, const Vector2&, const Vector2&) override {}
};

enum class Drawing {
    None,        // the physics alone
    EveryStep,   // each move drawn as the step makes it
    OncePerTick, // the moves of all the iteration's steps gathered and drawn once, as the window's run does
};

void RunSteps(benchmark::State& bench, int bodies, Drawing drawing, int stepsPerIteration) {
    SimulationState state = GridState(bodies, 10);
    Surface surface;
    BodyDrawing bodyDrawing(state, surface);
    bodyDrawing.RedrawBodies(SurfaceWidth, SurfaceHeight, 0);
    const SimulationState prepared = state;
    const Surface startSurface = surface;
    NoDrawing noDrawing;
    bool halted = false;
    int sinceStart = 0;
    for (auto _ : bench) {
        if (sinceStart >= StepsPerRun) {
            bench.PauseTiming();
            state = prepared;
            surface = startSurface;
            sinceStart = 0;
            bench.ResumeTiming();
        }
        if (drawing == Drawing::OncePerTick) {
            halted |= SimulationRun(state, bodyDrawing).Advance(stepsPerIteration).Last.EndsRun();
        } else {
            StepDrawing& each = drawing == Drawing::None ? static_cast<StepDrawing&>(noDrawing) : bodyDrawing;
            for (int step = 0; step < stepsPerIteration; ++step) {
                halted |= SimulationStep(state, each).EndsRun();
            }
        }
        sinceStart += stepsPerIteration;
        benchmark::DoNotOptimize(state);
        benchmark::DoNotOptimize(surface.Bits());
        benchmark::ClobberMemory();
    }
    if (halted) {
        bench.SkipWithError("a close approach halted the run");
    }
    bench.counters["pairs"] = bodies * (bodies - 1) / 2.0;
}

void StepPhysics(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), Drawing::None, 1);
}

void StepWithDrawing(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), Drawing::EveryStep, 1);
}

// One tick at speed 100: a hundred steps, with no picture, drawn in every step, and drawn once.
void TickPhysics(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), Drawing::None, 100);
}

void TickDrawnEveryStep(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), Drawing::EveryStep, 100);
}

void TickDrawnOnce(benchmark::State& bench) {
    RunSteps(bench, static_cast<int>(bench.range(0)), Drawing::OncePerTick, 100);
}

BENCHMARK(StepPhysics)->Arg(2)->Arg(10)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepWithDrawing)->Arg(2)->Arg(10)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickPhysics)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickDrawnEveryStep)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickDrawnOnce)->Arg(25)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nebulor
