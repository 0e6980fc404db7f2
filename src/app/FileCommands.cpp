#include "app/MainWindow.h"

#include "app/FileSizeColumn.h"
#include "scene/SceneFile.h"
#include "simulation/TableLoading.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <memory>
#include <optional>

namespace nebulor {

namespace {

// Enter in the file name field closes the dialog while the field's completion list is open, and Qt leaves
// that list open: it keeps the mouse and the keyboard grabbed, and the next click or key goes to it.
void CloseCompletionListWithDialog(QFileDialog& dialog) {
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (fileName != nullptr && fileName->completer() != nullptr) {
        QObject::connect(&dialog, &QDialog::finished, fileName->completer()->popup(), &QWidget::hide);
    }
}

// Made when asked and let go once closed: a dialog that is kept goes on watching the last folder it
// showed, and wakes the program whenever anything changes there.
std::unique_ptr<QFileDialog> CreateSceneDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                               const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // No existence check, for opening as for saving: the command itself reports a missing file.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(QStringLiteral("nbl"));
    dialog->setProxyModel(new FileSizeColumn(dialog.get()));
    CloseCompletionListWithDialog(*dialog);
    return dialog;
}

std::unique_ptr<QFileDialog> CreateOpenDialog(QWidget* parent) {
    auto dialog = CreateSceneDialog(parent, QFileDialog::AcceptOpen, QStringLiteral("Nebulor (*.nbl)"));
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setWindowTitle(QStringLiteral("Odpri"));
    return dialog;
}

std::unique_ptr<QFileDialog> CreateSaveDialog(QWidget* parent) {
    auto dialog = CreateSceneDialog(parent, QFileDialog::AcceptSave, QStringLiteral("Nebulor(*.nbl)"));
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    return dialog;
}

// The chosen full path, or nothing when the dialog is cancelled. The dialog proposes the folder it last
// showed and the name last chosen in it, as if it had been kept.
std::optional<QString> AskFileName(QFileDialog& dialog, MainWindow::DialogPlace& last) {
    if (!last.Folder.isEmpty()) {
        dialog.setDirectory(last.Folder);
    }
    dialog.selectFile(last.Name);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    last.Folder = dialog.directory().absolutePath();
    if (!chosen) {
        return std::nullopt;
    }
    last.Name = dialog.selectedFiles().constFirst();
    return last.Name;
}

std::string FileSystemName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

void MainWindow::Odpri1Click() {
    StopRun();
    const auto chosen = AskFileName(*CreateOpenDialog(this), lastOpen_);
    if (!chosen) {
        return;
    }
    OpenSceneFile(*chosen);
}

void MainWindow::OpenSceneFile(const QString& path) {
    const std::string name = FileSystemName(path);
    // Read whole before anything changes: a file that cannot be read leaves the table, the state, the
    // caption and the name a later Save writes to as they were.
    ReadSceneFile(name, state_.Table, state_.Simulation);
    // The table now holds this file's texts, also when a cell fails to convert, so Save belongs here.
    state_.SceneFileName = name;
    ShowSceneFileName();
    LoadStateFromTable(state_.Table, state_.Simulation, state_.DecimalSeparator);
    ShowStartConfiguration();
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
    const auto chosen = AskFileName(*CreateSaveDialog(this), lastSave_);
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
