#include "app/MainWindow.h"

#include "app/FileSizeColumn.h"
#include "scene/SceneFile.h"
#include "simulation/TableLoading.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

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

QFileDialog* CreateSceneDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter) {
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // No existence check, for opening as for saving: the command itself reports a missing file.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(QStringLiteral("nbl"));
    dialog->setProxyModel(new FileSizeColumn(dialog));
    CloseCompletionListWithDialog(*dialog);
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
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setWindowTitle(QStringLiteral("Odpri"));
    }
    if (SaveDialog1 == nullptr) {
        SaveDialog1 = CreateSceneDialog(this, QFileDialog::AcceptSave, QStringLiteral("Nebulor(*.nbl)"));
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    }
}

void MainWindow::Odpri1Click() {
    StopRun();
    CreateFileDialogs();
    const auto chosen = AskFileName(*OpenDialog1, lastOpenName_);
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
    CreateFileDialogs();
    const auto chosen = AskFileName(*SaveDialog1, lastSaveName_);
    if (!chosen) {
        return;
    }
    // Named only once written: a failed Save As leaves the caption and the name Save writes to as they were.
    const std::string name = FileSystemName(*chosen);
    WriteSceneFile(name, state_.Table, state_.Simulation.BodyCount);
    state_.SceneFileName = name;
    ShowSceneFileName();
}

void MainWindow::ShowSceneFileName() {
    setWindowTitle(QStringLiteral("Nebulor -- ") +
                   QFile::decodeName(QByteArray::fromStdString(state_.SceneFileName)));
}

} // namespace nebulor
