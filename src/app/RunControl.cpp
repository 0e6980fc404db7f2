#include "app/MainWindow.h"

#include "display/TickDrawing.h"
#include "simulation/IntegrationStep.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

namespace nebulor {

namespace {

// Lets a step end the run through the window, which also puts the Stop button into the idle state.
class WindowRunOwner final : public RunOwner {
public:
    explicit WindowRunOwner(MainWindow& window) : window_(window) {}
    void StopRun() override { window_.StopRun(); }

private:
    MainWindow& window_;
};

} // namespace

void MainWindow::StartGumbClick() {
    StopGumb->setEnabled(true);
    LabelStopButton(StopAction::Pause);
    SetRunning(true);
    PrepareRun(state_.Simulation);
    ShowStartConfiguration();
}

void MainWindow::StopGumbClick() {
    SetRunning(!state_.Simulation.Running);
    LabelStopButton(state_.Simulation.Running ? StopAction::Pause : StopAction::Continue);
}

void MainWindow::Timer1Timer() {
    TickDrawing drawing(state_.Drawing);
    // The steps' moves are drawn once and shown, also when one of the steps fails.
    const auto showSteps = qScopeGuard([&] {
        drawing.DrawGatheredMoves();
        ShowSurface();
    });
    WindowRunOwner owner(*this);
    for (int i = 0; state_.Simulation.Running && i < HitrostAnimacije->value(); ++i) {
        SimulationStep(state_.Simulation, drawing, owner);
    }
}

void MainWindow::SetRunning(bool running) {
    state_.Simulation.Running = running;
    // A tick without a run does nothing, so the timer rests with the run and an idle program sleeps.
    if (!running) {
        Timer1->stop();
    } else if (!Timer1->isActive()) {
        Timer1->start();
    }
}

void MainWindow::HitrostAnimacijeChange() {
    HitrostPanel->setText(QStringLiteral("Hitrost prikaza: ") + QString::number(HitrostAnimacije->value()));
}

} // namespace nebulor
