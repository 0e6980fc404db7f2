#pragma once

// Run control: Start, pause and continue, the end of a run, the speed, and the timer whose ticks advance
// the run. The window shows what the signals tell it.

#include "display/SimulationRun.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QTimer;

namespace nebulor {

class RunController : public QObject {
    Q_OBJECT
public:
    // Idle: no run. Running: the timer advances the run. Paused: a run that continuing takes up again.
    enum class RunState { Idle, Running, Paused };
    Q_ENUM(RunState)
    // How the last run ended: by a command (StopRun), on a close approach, or by a failed tick.
    enum class RunEnd { Command, CloseApproach, Failure };

    static constexpr int MinSpeed = 1;
    static constexpr int MaxSpeed = 100;
    static constexpr int StartSpeed = 5;

    RunController(SimulationState& state, BodyDrawing& drawing, QObject* parent = nullptr);

    // Whether the state's Running holds, and otherwise whether a run is paused.
    RunState State() const;
    // Steps per tick.
    int Speed() const { return speed_; }
    // The close pairs of the step that ended the last run; empty when that run ended otherwise, or while a
    // run is in progress or paused. Set before the run state tells of the end.
    const ClosePairs& HaltingPairs() const { return halt_; }
    // How the last run ended, set before the run state tells of the end; Command before any run has ended.
    RunEnd LastEnd() const { return end_; }
    // Takes effect at the next tick; kept within MinSpeed..MaxSpeed.
    void SetSpeed(int speed);
    // The steps of the run in progress, paused or last ended, counted from its start; the step that halted
    // or failed is counted. 0 before the first start.
    int64_t StepsDone() const { return stepsDone_; }
    // Told of every move of every step besides the picture, from the next tick on (SimulationRun::Advance's
    // `paths`); nullptr for none. It must outlive its use here, or be taken back first.
    void SetFollower(StepDrawing* follower) { follower_ = follower; }

    // A run from the start configuration, drawn on a fresh surface of the given size; in any state.
    void Start(int width, int height);
    // Pauses a run, or continues a paused one; nothing else changes. Idle stays idle.
    void PauseOrContinue();
    // StopRun: ends any run, running or paused, and leaves the picture as it is.
    void EndRun();
    // One tick: while the run goes on, as many steps as the speed says. A step's arithmetic fault, or any
    // other failure of the tick, ends the run and is told through RunFailed.
    void Tick();

signals:
    void RunStateChanged(nebulor::RunController::RunState state);
    // Something was drawn: the surface's changed area wants showing.
    void SurfaceChanged();
    // Start has prepared a run: the state holds its start configuration (buffer 0, working velocities).
    void RunBegun();
    // A tick has advanced the run to StepsDone(). Where its last step met an arithmetic fault (failed), the
    // state may lie past the last good step, StepsDone() - 1. Told before the failure is.
    void Advanced(bool failed);
    // A tick failed, with the failure's message (an ArithmeticError's for a step's fault), as the error box
    // shows it; by value, so that it also reaches a receiver in another thread. By then the run has ended and
    // the surface has been shown.
    void RunFailed(const QString& message);

private:
    void Enter(RunState state);
    void Finish(RunEnd end);

    SimulationState& simulation_;
    SimulationRun run_;
    QTimer* timer_;
    // A run that waits to be continued: the Stop button offers Continue while Running is false.
    bool paused_ = false;
    int speed_ = StartSpeed;
    int64_t stepsDone_ = 0;
    StepDrawing* follower_ = nullptr;
    ClosePairs halt_;
    RunEnd end_ = RunEnd::Command;
};

} // namespace nebulor
