/*
 * Drives a run from a Qt timer: each tick advances the SimulationRun by speed_ steps and reports
 * through signals. The run state lives in two places, the shared state's Running flag and paused_.
 * Enter alone sets both and starts or stops the timer to match. Every end goes through Finish,
 * which records how the run ended before Enter tells of the change.
 */
#include "run/RunController.h"

#include "simulation/ArithmeticError.h"

#include <QTimer>

#include <algorithm>

namespace nebulor {

namespace {

// At the top speed of 100 steps per tick, 20 ms ticks give up to 5000 steps a second.
constexpr int TickMilliseconds = 20;

} // namespace

RunController::RunController(SimulationState& state, BodyDrawing& drawing, QObject* parent)
    : QObject(parent), simulation_(state), run_(state, drawing), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("RunControl"));
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(TickMilliseconds);
    connect(timer_, &QTimer::timeout, this, &RunController::Tick);
}

RunController::RunState RunController::State() const {
    if (simulation_.Running) {
        return RunState::Running;
    }
    return paused_ ? RunState::Paused : RunState::Idle;
}

void RunController::SetSpeed(int speed) {
    speed_ = std::clamp(speed, MinSpeed, MaxSpeed);
}

void RunController::Start(int width, int height) {
    // The fresh value empties the halting pairs for the new run.
    halt_ = ClosePairs();
    stepsDone_ = 0;
    Enter(RunState::Running);
    run_.Begin(width, height);
    emit SurfaceChanged();
    emit RunBegun();
}

void RunController::PauseOrContinue() {
    if (State() == RunState::Running) {
        Enter(RunState::Paused);
    } else if (State() == RunState::Paused) {
        Enter(RunState::Running);
    }
}

void RunController::EndRun() {
    if (State() != RunState::Idle) {
        Finish(RunEnd::Command);
    }
}

void RunController::Finish(RunEnd end) {
    end_ = end;
    Enter(RunState::Idle);
}

void RunController::Tick() {
    // Tick is public, so it can be called when no run is going on; without a run it changes
    // nothing.
    if (!simulation_.Running) {
        return;
    }
    // No exception may cross the event loop, and a failed run ends before its failure is told, so that no
    // later tick meets it again.
    try {
        const RunProgress progress = run_.Advance(speed_, follower_);
        stepsDone_ += progress.Steps;
        if (progress.Last.EndsRun()) {
            // Set before Finish, so that receivers of RunStateChanged already see the pairs and
            // the end.
            halt_ = progress.Last.Pairs;
            Finish(progress.Last.Fault != nullptr ? RunEnd::Failure : RunEnd::CloseApproach);
        }
        emit SurfaceChanged();
        // Advanced goes out before RunFailed, and both after Finish, so receivers find the run
        // already idle.
        emit Advanced(progress.Last.Fault != nullptr);
        if (progress.Last.Fault != nullptr) {
            emit RunFailed(QString::fromUtf8(ArithmeticError(progress.Last.Fault).what()));
        }
    } catch (const std::exception& error) {
        // Any other exception ends the run as a failure; StepsDone keeps what was counted before
        // it.
        Finish(RunEnd::Failure);
        emit RunFailed(QString::fromUtf8(error.what()));
    }
}

void RunController::Enter(RunState state) {
    // Reading the state before the flags change means a repeat, such as Start while running, emits
    // nothing, and an active timer is left running.
    const RunState before = State();
    simulation_.Running = state == RunState::Running;
    paused_ = state == RunState::Paused;
    // A tick without a run does nothing, so the timer rests with the run and an idle program sleeps.
    if (!simulation_.Running) {
        timer_->stop();
    } else if (!timer_->isActive()) {
        timer_->start();
    }
    if (state != before) {
        emit RunStateChanged(state);
    }
}

} // namespace nebulor
