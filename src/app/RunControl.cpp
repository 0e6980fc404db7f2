#include "app/MainWindow.h"

#include "simulation/IntegrationStep.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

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
    state_.Simulation.Running = true;
    PrepareRun(state_.Simulation);
    ShowStartConfiguration();
}

void MainWindow::StopGumbClick() {
    bool& running = state_.Simulation.Running;
    running = !running;
    LabelStopButton(running ? StopAction::Pause : StopAction::Continue);
}

void MainWindow::Timer1Timer() {
    // Whatever the steps drew is shown, also when one of them fails.
    const auto showSteps = qScopeGuard([this] { ShowSurface(); });
    WindowRunOwner owner(*this);
    for (int i = 0; state_.Simulation.Running && i < HitrostAnimacije->value(); ++i) {
        SimulationStep(state_.Simulation, state_.Drawing, owner);
    }
}

void MainWindow::HitrostAnimacijeChange() {
    HitrostPanel->setText(QStringLiteral("Hitrost prikaza: ") + QString::number(HitrostAnimacije->value()));
}

} // namespace nebulor
