#include "app/MainWindow.h"

#include "app/CellErrorWords.h"
#include "settings/SettingsDialog.h"
#include "simulation/ArithmeticError.h"
#include "simulation/NumberConversion.h"
#include "simulation/TableLoading.h"
#include "widgets/ErrorReporting.h"

#include <type_traits>

namespace nebulor {

void MainWindow::ShowSettings() {
    StopRun();
    if (settingsDialog_->Edit() == QDialog::Accepted) {
        // A bad cell throws here and ends the command: the picture and CurrentBuffer stay as they were.
        LoadTable();
    }
    ShowStartConfiguration();
}

void MainWindow::LoadTable() {
    // The error goes on as it came, explained, so that the settings dialog opens at its cell next time.
    const auto explained = [this](const auto& error, bool overflow) {
        OpenSettingsAt(error);
        using Error = std::decay_t<decltype(error)>;
        return Explained<Error>(error,
                                CellErrorExplanation(state_.Table, error, state_.DecimalSeparator, overflow));
    };
    try {
        LoadStateFromTable(state_.Table, state_.Simulation, state_.DecimalSeparator);
        OpenSettingsAt(std::nullopt);
    } catch (const CellError<ConversionError>& error) {
        throw explained(error, false);
    } catch (const CellError<ArithmeticError>& error) {
        throw explained(error, true);
    }
}

void MainWindow::OpenSettingsAt(std::optional<TableCell> cell) {
    if (settingsDialog_ != nullptr) {
        settingsDialog_->OpenAtCell(cell);
    }
}

} // namespace nebulor
