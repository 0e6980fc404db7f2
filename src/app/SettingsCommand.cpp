#include "app/MainWindow.h"

#include "app/SurfaceView.h"
#include "display/BodyDrawing.h"
#include "settings/SettingsDialog.h"
#include "simulation/TableLoading.h"

namespace nebulor {

void MainWindow::Nastavitve1Click() {
    StopRun();
    if (Form2->exec() == QDialog::Accepted) {
        // A bad cell throws here and ends the command: the picture and CurrentBuffer stay as they were.
        LoadStateFromTable(state_.Table, state_.Simulation, state_.DecimalSeparator);
    }
    state_.Simulation.CurrentBuffer = 0;
    RedrawBodies(state_.Simulation, state_.Display, Slika->width(), Slika->height(), 0);
    ShowSurface();
}

} // namespace nebulor
