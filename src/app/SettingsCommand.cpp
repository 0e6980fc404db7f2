#include "app/MainWindow.h"

#include "settings/SettingsDialog.h"
#include "simulation/TableLoading.h"

namespace nebulor {

void MainWindow::ShowSettings() {
    StopRun();
    if (settingsDialog_->Edit() == QDialog::Accepted) {
        // A bad cell throws here and ends the command: the picture and CurrentBuffer stay as they were.
        LoadStateFromTable(state_.Table, state_.Simulation, state_.DecimalSeparator);
    }
    ShowStartConfiguration();
}

} // namespace nebulor
