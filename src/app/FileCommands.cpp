#include "app/MainWindow.h"

#include "app/SurfaceView.h"
#include "display/BodyDrawing.h"
#include "scene/FileAccess.h"
#include "scene/SceneReader.h"
#include "scene/SceneWriter.h"
#include "simulation/TableLoading.h"

#include <QFile>
#include <QFileDialog>

#include <optional>

namespace nebulor {

namespace {

QFileDialog* CreateSceneDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter) {
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // No existence check, for opening as for saving: the command itself reports a missing file.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(QStringLiteral("nbl"));
    return dialog;
}

// The chosen full path, or nothing when the dialog is cancelled.
std::optional<QString> AskFileName(QFileDialog& dialog, QString& lastChosen) {
    dialog.selectFile(lastChosen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    lastChosen = dialog.selectedFiles().constFirst();
    return lastChosen;
}

std::string FileSystemName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

void MainWindow::CreateFileDialogs() {
    if (OpenDialog1 == nullptr) {
        OpenDialog1 = CreateSceneDialog(this, QFileDialog::AcceptOpen, QStringLiteral("Nebulor (*.nbl)"));
        OpenDialog1->setWindowTitle(QStringLiteral("Odpri"));
    }
    if (SaveDialog1 == nullptr) {
        SaveDialog1 = CreateSceneDialog(this, QFileDialog::AcceptSave, QStringLiteral("Nebulor(*.nbl)"));
    }
}

void MainWindow::Odpri1Click() {
    StopRun();
    CreateFileDialogs();
    const auto chosen = AskFileName(*OpenDialog1, lastOpenName_);
    if (!chosen) {
        return;
    }
    state_.SceneFileName = FileSystemName(*chosen);
    {
        InputFile file(state_.SceneFileName);
        SceneReader reader(file);
        ReadSceneIntoTable(reader, state_.Table, state_.Simulation);
    } // the file is closed here, also when reading failed
    LoadStateFromTable(state_.Table, state_.Simulation, state_.DecimalSeparator);
    state_.Simulation.CurrentBuffer = 0;
    RedrawBodies(state_.Simulation, state_.Display, Slika->width(), Slika->height(), 0);
    ShowSurface();
    ShowSceneFileName();
}

void MainWindow::Shrani1Click() {
    StopRun();
    if (state_.SceneFileName.empty()) {
        SaveUnderChosenName();
        return;
    }
    WriteSceneFile(state_.SceneFileName, state_.Table, state_.Simulation.BodyCount);
}

void MainWindow::Shranikot1Click() {
    StopRun();
    SaveUnderChosenName();
}

void MainWindow::SaveUnderChosenName() {
    CreateFileDialogs();
    const auto chosen = AskFileName(*SaveDialog1, lastSaveName_);
    if (!chosen) {
        return;
    }
    state_.SceneFileName = FileSystemName(*chosen);
    WriteSceneFile(state_.SceneFileName, state_.Table, state_.Simulation.BodyCount);
    ShowSceneFileName();
}

void MainWindow::ShowSceneFileName() {
    setWindowTitle(QStringLiteral("Nebulor -- ") +
                   QFile::decodeName(QByteArray::fromStdString(state_.SceneFileName)));
}

} // namespace nebulor
