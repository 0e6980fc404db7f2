#include "app/MainWindow.h"

#include "app/CellErrorWords.h"
#include "settings/SettingsDialog.h"
#include "simulation/ArithmeticError.h"
#include "simulation/TableLoading.h"
#include "widgets/ErrorReporting.h"

namespace nebulor {

void MainWindow::ShowSettings() {
    StopRun();
    if (settingsDialog_->exec() == QDialog::Accepted) {
        // A bad cell throws here and ends the command: the picture and CurrentBuffer stay as they were.
        LoadTable();
    }
    ShowStartConfiguration();
}

void MainWindow::LoadTable() {
    try {
        LoadStateFromTable(state_.Table, state_.Simulation, state_.DecimalSeparator);
        OpenSettingsAt(std::nullopt);
    } catch (const std::exception& error) {
        const auto* cell = dynamic_cast<const TableCell*>(&error);
        if (cell == nullptr) {
            throw;
        }
        OpenSettingsAt(*cell);
        throw ExplainedError(error,
                             CellErrorExplanation(state_.Table, *cell, state_.DecimalSeparator,
                                                  dynamic_cast<const ArithmeticError*>(&error) != nullptr));
    }
}

void MainWindow::OpenSettingsAt(std::optional<TableCell> cell) {
    if (settingsDialog_ != nullptr) {
        settingsDialog_->OpenAtCell(cell);
    }
}

} // namespace nebulor
