// Run control on its own: the run state, the timer that ticks only during a run, the speed, and what it
// tells the window, in which order.

#include "run/RunController.h"

#include "simulation/ArithmeticError.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nebulor {
namespace {

using RunState = RunController::RunState;

class RunControllerTest : public testing::Test {
protected:
    RunControllerTest() {
        QObject::connect(&control, &RunController::RunStateChanged,
                         [this](RunState state) { told.push_back(state); });
        QObject::connect(&control, &RunController::SurfaceChanged, [this] { ++shown; });
    }

    // Bodies 1.. at the given places, radius 3, no mass and no speed unless given.
    void UseBodies(std::initializer_list<Vector2> places, Vector2 firstVelocity = {0.0, 0.0}) {
        state.BodyCount = static_cast<int32_t>(places.size());
        int b = 1;
        for (const Vector2& place : places) {
            state.Positions[0][b] = place;
            state.Radii[b++] = 3;
        }
        state.StartVelocities[1] = firstVelocity;
    }

    SimulationState state;
    Surface surface;
    BodyDrawing drawing{state, surface};
    RunController control{state, drawing};
    QTimer& timer = *control.findChild<QTimer*>(QStringLiteral("Timer1"));
    std::vector<RunState> told;
    int shown = 0;
};

TEST_F(RunControllerTest, TimerTicksOnlyWhileARunIsInProgress) {
    // 3 apart: the first step of a tick halts.
    UseBodies({{0.0, 0.0}, {3.0, 0.0}});
    const struct {
        const char* action;
        std::function<void()> perform;
        RunState state;
        std::vector<RunState> told; // what the window hears of it
    } actions[] = {
        {"start-up", [] {}, RunState::Idle, {}},
        {"pause or continue while idle", [&] { control.PauseOrContinue(); }, RunState::Idle, {}},
        {"Start", [&] { control.Start(700, 400); }, RunState::Running, {RunState::Running}},
        {"pause", [&] { control.PauseOrContinue(); }, RunState::Paused, {RunState::Paused}},
        {"a tick while paused", [&] { control.Tick(); }, RunState::Paused, {}},
        {"continue", [&] { control.PauseOrContinue(); }, RunState::Running, {RunState::Running}},
        {"Start while running", [&] { control.Start(700, 400); }, RunState::Running, {}},
        {"EndRun", [&] { control.EndRun(); }, RunState::Idle, {RunState::Idle}},
        {"EndRun again", [&] { control.EndRun(); }, RunState::Idle, {}},
        {"Start again", [&] { control.Start(700, 400); }, RunState::Running, {RunState::Running}},
        {"a halting tick", [&] { control.Tick(); }, RunState::Idle, {RunState::Idle}},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.action);
        told.clear();
        a.perform();
        EXPECT_EQ(control.State(), a.state);
        EXPECT_EQ(timer.isActive(), a.state == RunState::Running);
        EXPECT_EQ(state.Running, a.state == RunState::Running);
        EXPECT_EQ(told, a.told);
    }
    EXPECT_EQ(timer.interval(), 20);
}

TEST_F(RunControllerTest, TheHaltingPairsAreKnownWhenTheRunStateTellsOfTheEndAndUntilTheNextStart) {
    // Bodies 2 and 3 are 3 apart, 1 and 3 four: both pairs halt the first step; 1 and 2 stay clear.
    UseBodies({{0.0, 0.0}, {7.0, 0.0}, {4.0, 0.0}});
    std::vector<std::pair<int, int>> known;
    QObject::connect(&control, &RunController::RunStateChanged, [&] {
        for (const ClosePair& pair : control.HaltingPairs()) {
            known.emplace_back(pair.First, pair.Second);
        }
    });
    control.Start(700, 400);
    EXPECT_TRUE(known.empty());
    control.Tick();
    EXPECT_EQ(known, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    EXPECT_EQ(control.LastEnd(), RunController::RunEnd::CloseApproach);
    EXPECT_EQ(control.StepsDone(), 1);
    control.EndRun(); // a command after the halt: the red pairs are still shown
    EXPECT_EQ(control.HaltingPairs().Size(), 2u);
    EXPECT_EQ(control.LastEnd(), RunController::RunEnd::CloseApproach);
    // The next Start has let them go by the time it tells of the new run.
    known.clear();
    control.Start(700, 400);
    EXPECT_TRUE(known.empty());
    EXPECT_TRUE(control.HaltingPairs().IsEmpty());
    // A run ended by a command, not by a halt, leaves none.
    UseBodies({{-100.0, 0.0}, {100.0, 0.0}});
    control.Start(700, 400);
    control.Tick();
    control.EndRun();
    EXPECT_TRUE(control.HaltingPairs().IsEmpty());
    EXPECT_EQ(control.LastEnd(), RunController::RunEnd::Command);
}

TEST_F(RunControllerTest, ATickTakesAsManyStepsAsTheSpeedWithinOneToAHundred) {
    UseBodies({{-100.0, 0.0}}, {32.0, 0.0}); // one length a step
    control.Start(700, 400);
    double x = -100.0;
    const struct {
        int asked;
        int steps;
    } speeds[] = {{0, 1}, {37, 37}, {250, 100}, {-5, 1}, {100, 100}};
    long long steps = 0;
    for (const auto& s : speeds) {
        SCOPED_TRACE(s.asked);
        control.SetSpeed(s.asked);
        EXPECT_EQ(control.Speed(), s.steps);
        shown = 0;
        control.Tick();
        x += s.steps;
        EXPECT_EQ(state.Positions[state.CurrentBuffer][1].x, x);
        EXPECT_EQ(shown, 1);
        // Counted over the whole run, for the step a screen reader is told.
        steps += s.steps;
        EXPECT_EQ(control.StepsDone(), steps);
    }
    control.PauseOrContinue();
    control.Tick();
    EXPECT_EQ(control.StepsDone(), steps);
    control.Start(700, 400);
    EXPECT_EQ(control.StepsDone(), 0);
}

TEST_F(RunControllerTest, AFaultEndsTheRunAndIsShownBeforeItIsReported) {
    // Centres 2e308 apart: the distance leaves the double range in the first step.
    UseBodies({{-1e308, 0.0}, {1e308, 0.0}});
    std::vector<std::string> reports;
    QObject::connect(&control, &RunController::RunFailed, [&](const QString& message) {
        reports.push_back(message.toStdString());
        EXPECT_EQ(control.State(), RunState::Idle);
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(told, std::vector<RunState>{RunState::Idle});
    });
    control.Start(700, 400);
    told.clear();
    shown = 0;
    control.Tick();
    control.Tick();
    EXPECT_EQ(reports, std::vector<std::string>{OverflowMessage});
    EXPECT_EQ(control.LastEnd(), RunController::RunEnd::Failure);
    EXPECT_EQ(control.StepsDone(), 1);
    EXPECT_EQ(state.CurrentBuffer, 0);
}

// Counts every move it is told of, and the steps, by the last body's moves.
class MoveCounter final : public StepDrawing {
public:
    explicit MoveCounter(int lastBody) : lastBody_(lastBody) {}
    void MoveBody(int body, const Vector2&, const Vector2&) override {
        ++moves;
        steps += body == lastBody_ ? 1 : 0;
    }
    int moves = 0;
    int steps = 0;

private:
    int lastBody_;
};

TEST_F(RunControllerTest, WhoFollowsTheRunLearnsOfItsStartItsTicksAndEveryMove) {
    // Body 1 closes on body 2 at one length a step, from 10 apart: the seventh step finds them 4 apart, and
    // halts.
    UseBodies({{0.0, 0.0}, {10.0, 0.0}}, {32.0, 0.0});
    std::vector<std::string> heard;
    QObject::connect(&control, &RunController::RunBegun, [&] {
        heard.push_back("begun at buffer " + std::to_string(state.CurrentBuffer) + ", " +
                        std::to_string(control.StepsDone()) + " steps");
    });
    QObject::connect(&control, &RunController::Advanced, [&](bool failed) {
        heard.push_back("advanced to " + std::to_string(control.StepsDone()) + (failed ? ", failed" : "") +
                        (control.State() == RunState::Idle ? ", idle" : ""));
    });
    MoveCounter follower(2);
    control.SetSpeed(4);
    control.Start(700, 400);
    control.SetFollower(&follower);
    control.Tick();
    control.Tick();
    control.Tick(); // nothing: the run has ended
    EXPECT_EQ(heard, (std::vector<std::string>{"begun at buffer 0, 0 steps", "advanced to 4",
                                               "advanced to 7, idle"}));
    EXPECT_EQ(follower.steps, 7);
    EXPECT_EQ(follower.moves, 14);

    // A new Start counts from 0; a follower taken back hears no more.
    heard.clear();
    control.SetFollower(nullptr);
    control.Start(700, 400);
    control.Tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"begun at buffer 0, 0 steps", "advanced to 4"}));
    EXPECT_EQ(follower.steps, 7);

    // A fault: told as failed, before the failure itself.
    UseBodies({{-1e308, 0.0}, {1e308, 0.0}});
    heard.clear();
    QObject::connect(&control, &RunController::RunFailed, [&] { heard.push_back("failure"); });
    control.Start(700, 400);
    control.Tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"begun at buffer 0, 0 steps", "advanced to 1, failed, idle",
                                               "failure"}));
}

TEST_F(RunControllerTest, AFaultIsToldAlsoToAReceiverOfAnotherThread) {
    // A queued connection copies the signal's arguments; the message is one Qt knows how to copy.
    UseBodies({{-1e308, 0.0}, {1e308, 0.0}});
    QObject receiver;
    std::vector<std::string> reports;
    QObject::connect(
        &control, &RunController::RunFailed, &receiver,
        [&](const QString& message) { reports.push_back(message.toStdString()); }, Qt::QueuedConnection);
    control.Start(700, 400);
    control.Tick();
    EXPECT_TRUE(reports.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, std::vector<std::string>{OverflowMessage});
}

} // namespace
} // namespace nebulor
