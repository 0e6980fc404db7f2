// Drawing once per tick against drawing every move at once: scenes run both ways side by side, as the
// timer drives them, and the two surfaces are compared pixel for pixel after every tick.

#include "display/TickDrawing.h"

#include "display/SimulationRun.h"
#include "simulation/IntegrationStep.h"
#include "support/SurfacePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace nebulor {
namespace {

// One run of a scene on a surface of its own.
struct SceneRun {
    explicit SceneRun(const SimulationState& scene) : state(scene) {}
    SceneRun(const SceneRun&) = delete;
    SceneRun& operator=(const SceneRun&) = delete;

    SimulationState state;
    Surface surface;
    BodyDrawing drawing{state, surface};
    int stops = 0; // as often as the run was ended: once for each close pair and once for a fault
    bool paused = false;
    int steps = 0; // steps begun, the failing one included
    int faults = 0;
    int mostClosePairsInAStep = 0;
};

// What run control does with a step that halts or fails: the run ends.
void EndRunOn(SceneRun& run, const StepOutcome& outcome) {
    const int closePairs = static_cast<int>(outcome.Pairs.Size());
    run.stops += closePairs + (outcome.Fault != nullptr ? 1 : 0);
    run.faults += outcome.Fault != nullptr ? 1 : 0;
    run.mostClosePairsInAStep = std::max(run.mostClosePairsInAStep, closePairs);
    if (outcome.EndsRun()) {
        run.state.Running = false;
    }
}

// The steps of one timer tick, each move drawn as the step makes it and each close pair painted as soon
// as its step is through.
void TickDrawingEveryMove(SceneRun& run, int speed) {
    for (int i = 0; run.state.Running && i < speed; ++i) {
        ++run.steps;
        const StepOutcome outcome = SimulationStep(run.state, run.drawing);
        for (const ClosePair& pair : outcome.Pairs) {
            run.drawing.HighlightPair(pair);
        }
        EndRunOn(run, outcome);
    }
}

// The same tick as the window's run takes it, its moves drawn once.
void TickDrawingOnce(SceneRun& run, int speed) {
    if (!run.state.Running) {
        return;
    }
    const RunProgress progress = SimulationRun(run.state, run.drawing).Advance(speed);
    run.steps += progress.Steps;
    EndRunOn(run, progress.Last);
}

// What the user does, and the window does with the run.
struct Event {
    enum Kind { Tick, Pause, Continue, Resize, Start } kind;
    int speedOrWidth = 0;
    int height = 0;
};

void Apply(const Event& event, SceneRun& run, void (*tick)(SceneRun&, int)) {
    SimulationState& s = run.state;
    switch (event.kind) {
    case Event::Tick:
        tick(run, event.speedOrWidth);
        break;
    case Event::Pause: // the Stop button is enabled only while running or paused
        run.paused = s.Running;
        s.Running = false;
        break;
    case Event::Continue:
        s.Running = s.Running || run.paused;
        run.paused = false;
        break;
    case Event::Resize:
        run.drawing.RedrawBodies(event.speedOrWidth, event.height, s.CurrentBuffer);
        break;
    case Event::Start:
        s.Running = true;
        run.paused = false;
        PrepareRun(s);
        run.drawing.RedrawBodies(run.surface.Width(), run.surface.Height(), 0);
        break;
    }
}

// Speeds 1, 7 and 100, pauses, resizes during a run and while paused (to nothing, too), a new start.
// clang-format off
const Event Schedule[] = {
    {Event::Tick, 1}, {Event::Tick, 1}, {Event::Tick, 7}, {Event::Tick, 7}, {Event::Tick, 100},
    {Event::Pause}, {Event::Tick, 7}, {Event::Continue}, {Event::Tick, 7}, {Event::Tick, 100},
    {Event::Resize, 301, 200}, {Event::Tick, 100}, {Event::Tick, 1},
    {Event::Pause}, {Event::Resize, 0, 0}, {Event::Tick, 7}, {Event::Continue}, {Event::Tick, 7},
    {Event::Resize, 701, 401}, {Event::Tick, 100}, {Event::Start}, {Event::Tick, 7}, {Event::Tick, 100},
    {Event::Tick, 100},
};
// clang-format on

std::string Colour(Pixel pixel) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", pixel & 0xFFFFFFu);
    return text;
}

testing::AssertionResult SamePicture(const Surface& expected, const Surface& actual) {
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
        return testing::AssertionFailure() << "sizes differ";
    }
    for (int y = 0; y < expected.Height(); ++y) {
        for (int x = 0; x < expected.Width(); ++x) {
            if (expected.PixelAt(x, y) != actual.PixelAt(x, y)) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << Colour(actual.PixelAt(x, y))
                       << " instead of " << Colour(expected.PixelAt(x, y));
            }
        }
    }
    return testing::AssertionSuccess();
}

// Every pixel that differs from the picture before lies in a rectangle of the changed area.
testing::AssertionResult CoveredByChanges(const std::vector<Pixel>& before, const Surface& after,
                                          const ChangedArea& changed) {
    for (int y = 0; y < after.Height(); ++y) {
        for (int x = 0; x < after.Width(); ++x) {
            const bool differs =
                before[static_cast<std::size_t>(y) * after.Width() + x] != after.PixelAt(x, y);
            if (differs && std::none_of(changed.begin(), changed.end(), [&](const PixelRect& r) {
                    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
                })) {
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed unreported";
            }
        }
    }
    return testing::AssertionSuccess();
}

// How a scene went; both ways went alike.
struct Outcome {
    int firstStopStep = 0; // the step that first ended the run, by a close pair or a fault; 0: none did
    int mostClosePairsInAStep = 0;
    int faults = 0;
};

// Runs the scene through the schedule both ways on a 700 x 400 surface; a failure names the event.
void RunBothWays(const SimulationState& scene, Outcome& outcome) {
    SceneRun everyMove(scene);
    SceneRun once(scene);
    for (SceneRun* run : {&everyMove, &once}) {
        run->surface.Replace(700, 400);
        Apply({Event::Start}, *run, nullptr);
    }
    std::vector<Pixel> before = Pixels(once.surface);
    once.surface.TakeChangedArea();
    for (std::size_t e = 0; e < std::size(Schedule); ++e) {
        SCOPED_TRACE(testing::Message() << "event " << e << " after step " << once.steps);
        Apply(Schedule[e], everyMove, TickDrawingEveryMove);
        Apply(Schedule[e], once, TickDrawingOnce);
        ASSERT_EQ(once.steps, everyMove.steps);
        ASSERT_EQ(once.faults, everyMove.faults);
        ASSERT_EQ(once.stops, everyMove.stops);
        ASSERT_TRUE(SamePicture(everyMove.surface, once.surface));
        if (Schedule[e].kind == Event::Tick) {
            ASSERT_TRUE(CoveredByChanges(before, once.surface, once.surface.TakeChangedArea()));
        }
        if (once.stops > 0 && outcome.firstStopStep == 0) {
            outcome.firstStopStep = once.steps;
        }
        before = Pixels(once.surface);
        once.surface.TakeChangedArea();
    }
    outcome.mostClosePairsInAStep = once.mostClosePairsInAStep;
    outcome.faults = once.faults;
}

struct Body {
    Vector2 position;
    Vector2 startVelocity; // lengths per 32 steps
    double mass;
    int radius;
};

// A vector, not an initializer_list: with -O2, GCC 12 drops the stores that fill the list's array before this
// call, and the bodies came out as whatever the stack held.
SimulationState Scene(const std::vector<Body>& bodies) {
    SimulationState s;
    for (const Body& body : bodies) {
        ++s.BodyCount;
        s.Positions[0][s.BodyCount] = body.position;
        s.StartVelocities[s.BodyCount] = body.startVelocity;
        s.Masses[s.BodyCount] = body.mass;
        s.Radii[s.BodyCount] = body.radius;
    }
    return s;
}

// Up to 25 bodies: discs overlapping about the centre, bodies off the 700 x 400 surface, bodies under
// the tool panel over its top-left 624 x 33 pixels, and the rest anywhere; radii of 0 and below
// among them, masses heavy enough for close approaches.
SimulationState RandomScene(std::mt19937& random) {
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    SimulationState s;
    s.BodyCount = std::uniform_int_distribution<int>(1, MaxBodies)(random);
    for (int b = 1; b <= s.BodyCount; ++b) {
        Vector2& p = s.Positions[0][b];
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            p = {uniform(-40, 40), uniform(-40, 40)};
            break;
        case 1:
            p = {uniform(360, 700) * (b % 2 == 0 ? 1 : -1), uniform(-300, 300)};
            break;
        case 2:
            p = {uniform(-350, 274), uniform(167, 200)};
            break;
        default:
            p = {uniform(-400, 400), uniform(-250, 250)};
            break;
        }
        s.StartVelocities[b] = {uniform(-150, 150), uniform(-150, 150)};
        s.Masses[b] = b % 7 == 0 ? 0.0 : uniform(-50, 3000);
        s.Radii[b] = std::uniform_int_distribution<int>(-2, 30)(random);
    }
    return s;
}

TEST(TickDrawingTest, RandomScenesLookTheSameDrawnOncePerTick) {
    std::mt19937 random(20240611);
    int endedInTheFirstStep = 0;
    int endedLater = 0;
    int neverEnded = 0;
    for (int scene = 0; scene < 60; ++scene) {
        SCOPED_TRACE(testing::Message() << "random scene " << scene);
        Outcome outcome;
        RunBothWays(RandomScene(random), outcome);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
        endedInTheFirstStep += outcome.firstStopStep == 1;
        endedLater += outcome.firstStopStep > 1;
        neverEnded += outcome.firstStopStep == 0;
    }
    // The scenes cover what they are meant to.
    EXPECT_GT(endedInTheFirstStep, 0);
    EXPECT_GT(endedLater, 0);
    EXPECT_GT(neverEnded, 0);
}

TEST(TickDrawingTest, HaltsAndFaultsLookTheSameDrawnOncePerTick) {
    // The schedule's ticks of 1, 1, 7 and 7 steps come first: steps 10 to 16 make a tick at speed 7,
    // and step 17 begins a tick at speed 100. The crowd has no mass and keeps clear of the others'
    // paths, but its discs overlap theirs.
    // clang-format off
    const Body crowd[] = {
        {{0.0, 25.0}, {0.0, 0.0}, 0.0, 30},     {{-30.0, -20.0}, {16.0, 0.0}, 0.0, 20},
        {{300.0, 180.0}, {-20.0, 0.0}, 0.0, 12}, {{360.0, 0.0}, {-10.0, 5.0}, 0.0, 30},
    };
    const struct {
        const char* name;
        SimulationState scene;
        int firstStopStep;
        int mostClosePairsInAStep;
        int faults; // in two runs: the schedule starts again near its end
    } cases[] = {
        // Three bodies within 5 of each other and a further pair: four close pairs at once.
        {"close pairs in the first step",
         Scene({{{0, 0}, {0, 0}, 1, 6}, {{3, 0}, {0, 0}, 1, 6}, {{1, 3}, {0, 0}, 1, 9},
                {{100, 50}, {0, 0}, 1, 20}, {{102, 50}, {0, 0}, 1, 20}, crowd[0], crowd[1], crowd[3]}),
         1, 4, 0},
        // Two pairs 120 apart close in by 4 a step: 4 apart after 29 steps, so step 30 halts, the 14th
        // of a tick at speed 100.
        {"two close pairs in a later step",
         Scene({{{-60, 0}, {64, 0}, 0, 10}, {{60, 0}, {-64, 0}, 0, 10},
                {{-60, 50}, {64, 0}, 0, 7}, {{60, 50}, {-64, 0}, 0, 7}, crowd[0], crowd[1], crowd[2]}),
         30, 2, 0},
        // 4e307 + 1.12e307 k apart after k steps: the distance of step 14 leaves the double range
        // before anything moves, in the middle of a tick at speed 7.
        {"a fault before the moves, part way through a tick",
         Scene({{{-2e307, 0}, {-1.792e308, 0}, 1, 5}, {{2e307, 0}, {1.792e308, 0}, 1, 5},
                crowd[0], crowd[1], crowd[2], crowd[3]}),
         14, 0, 2},
        // At 8.2e307 + 5e306 k after k steps: the position of step 20 leaves the double range after the
        // others have moved.
        {"a fault after the moves, part way through a tick",
         Scene({{{8.2e307, 0}, {1.6e308, 0}, 0, 5}, crowd[0], crowd[1], crowd[2], crowd[3]}),
         20, 0, 2},
        {"the default orbit", [] { SimulationState s; SetDefaultState(s); return s; }(), 0, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        RunBothWays(c.scene, outcome);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(outcome.firstStopStep, c.firstStopStep);
        EXPECT_EQ(outcome.mostClosePairsInAStep, c.mostClosePairsInAStep);
        EXPECT_EQ(outcome.faults, c.faults);
    }
}

TEST(TickDrawingTest, MovesThatDoNotFollowOnLeaveTheSamePicture) {
    // The step starts each move of a body where the last one ended, or keeps it in place; any other
    // order of moves must come out the same, too.
    const SimulationState scene = Scene({{{0, 0}, {0, 0}, 1, 12}, {{40, 0}, {0, 0}, 1, 9}});
    // clang-format off
    const struct {
        int body;
        Vector2 from;
        Vector2 to;
    } moves[] = {
        {1, {0, 0}, {5, 3}},    {1, {5, 3}, {9, 4}},      {2, {40, 0}, {30, 2}},
        {1, {20, 20}, {25, 20}}, // not where the last move left it
        {1, {25, 20}, {25, 20}}, {2, {30, 2}, {0.0, -0.0}}, {2, {-0.0, 0.0}, {-10, 0}},
    };
    // clang-format on
    SceneRun immediate(scene);
    SceneRun gathered(scene);
    immediate.drawing.RedrawBodies(200, 100, 0);
    gathered.drawing.RedrawBodies(200, 100, 0);
    {
        TickDrawing tick(gathered.drawing);
        for (const auto& m : moves) {
            immediate.drawing.MoveBody(m.body, m.from, m.to);
            tick.MoveBody(m.body, m.from, m.to);
        }
    }
    EXPECT_FALSE(AllWhite(gathered.surface));
    EXPECT_TRUE(SamePicture(immediate.surface, gathered.surface));
}

} // namespace
} // namespace nebulor
