#include "app/MainWindow.h"

#include "app/FileDialog.h"
#include "app/FileListColumns.h"
#include "app/FileNameText.h"
#include "app/FileProgressDialog.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/TableLoading.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace nebulor {

namespace {

// The side bar keeps the usual places and adds the folder of the example scenes, where there is one. Qt
// saves the side bar, as the dialog goes, in settings that every Qt program's file dialog reads, so the
// folder is taken out again once the dialog is done, unless the user had put it there.
void OfferExamples(QFileDialog& dialog, const QString& examples) {
    const QUrl folder = QUrl::fromLocalFile(examples);
    const QList<QUrl> places = dialog.sidebarUrls();
    if (!QFileInfo(examples).isDir() || places.contains(folder)) {
        return;
    }
    dialog.setSidebarUrls(places + QList<QUrl>{folder});
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog, folder] {
        QList<QUrl> kept = dialog.sidebarUrls();
        kept.removeAll(folder);
        dialog.setSidebarUrls(kept);
    });
}

// Made when asked and let go once closed: a dialog that is kept goes on watching the last folder it
// showed, and wakes the program whenever anything changes there; and the completion list of its file name
// field, which Qt leaves open when Enter there closes the dialog, goes with it, and so does its grab of the
// mouse and the keyboard.
std::unique_ptr<FileDialog> CreateSceneDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                              const QString& filter, const QString& examples) {
    auto dialog = std::make_unique<FileDialog>(parent, new FileListColumns);
    dialog->setAcceptMode(mode);
    // No existence check, for opening as for saving: the command itself reports a missing file.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(QStringLiteral("nbl"));
    OfferExamples(*dialog, examples);
    return dialog;
}

std::unique_ptr<FileDialog> CreateOpenDialog(QWidget* parent, const QString& examples) {
    auto dialog =
        CreateSceneDialog(parent, QFileDialog::AcceptOpen, QStringLiteral("Nebulor (*.nbl)"), examples);
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setWindowTitle(QStringLiteral("Odpri"));
    return dialog;
}

std::unique_ptr<FileDialog> CreateSaveDialog(QWidget* parent, const QString& examples) {
    auto dialog =
        CreateSceneDialog(parent, QFileDialog::AcceptSave, QStringLiteral("Nebulor(*.nbl)"), examples);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    return dialog;
}

// The chosen full path, or nothing when the dialog is cancelled. The dialog proposes the folder it last
// showed and the name last chosen in it, as if it had been kept.
std::optional<QString> AskFileName(FileDialog& dialog, MainWindow::DialogPlace& last) {
    if (!last.Folder.isEmpty()) {
        dialog.ShowFolder(last.Folder);
    }
    dialog.ProposeFile(last.Name);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.ChosenFile().isEmpty();
    last.Folder = dialog.Folder();
    if (!chosen) {
        return std::nullopt;
    }
    last.Name = dialog.ChosenFile();
    return last.Name;
}

std::string FileSystemName(const QString& path) {
    return FileNameBytes(path);
}

// "Odpiram datoteko /pot/scena.nbl …": what the progress dialog says the command does.
QString ProgressText(const QString& doing, const std::string& name) {
    return doing + QStringLiteral(" datoteko ") + QFile::decodeName(QByteArray::fromStdString(name)) +
           QStringLiteral(" \u2026");
}

} // namespace

void MainWindow::OpenScene() {
    StopRun();
    const auto chosen = AskFileName(*CreateOpenDialog(this, examplesFolder_), lastOpen_);
    if (!chosen) {
        return;
    }
    OpenSceneFile(FileSystemName(*chosen));
}

void MainWindow::OpenSceneFile(const std::string& name) {
    // Read whole before anything changes: a file that cannot be read, or whose reading is cancelled,
    // leaves the table, the state, the caption and the name a later Save writes to as they were.
    SceneContents scene;
    const bool read = RunFileWork(this, ProgressText(QStringLiteral("Odpiram"), name),
                                  [&](FileProgress& progress) { scene = ReadSceneFile(name, progress); });
    if (!read) {
        return;
    }
    PutSceneIntoTable(std::move(scene), state_.Table, state_.Simulation);
    // The table now holds this file's texts, also when a cell fails to convert, so Save belongs here.
    state_.SceneFileName = name;
    ShowSceneFileName();
    LoadTable();
    ShowStartConfiguration();
}

bool MainWindow::WriteScene(const std::string& name) {
    // The worker only reads the table, and no input reaches a window that could change it meanwhile.
    return RunFileWork(this, ProgressText(QStringLiteral("Shranjujem"), name), [&](FileProgress& progress) {
        WriteSceneFile(name, state_.Table, state_.Simulation.BodyCount, progress);
    });
}

void MainWindow::SaveScene() {
    StopRun();
    if (state_.SceneFileName.empty()) {
        SaveUnderChosenName();
        return;
    }
    WriteScene(state_.SceneFileName);
}

void MainWindow::SaveSceneAs() {
    StopRun();
    SaveUnderChosenName();
}

void MainWindow::SaveUnderChosenName() {
    const auto chosen = AskFileName(*CreateSaveDialog(this, examplesFolder_), lastSave_);
    if (!chosen) {
        return;
    }
    // Named only once written: a failed or cancelled Save As leaves the caption and the name Save writes
    // to as they were.
    const std::string name = FileSystemName(*chosen);
    if (!WriteScene(name)) {
        return;
    }
    state_.SceneFileName = name;
    ShowSceneFileName();
}

void MainWindow::ShowSceneFileName() {
    setWindowTitle(QStringLiteral("Nebulor -- ") +
                   QFile::decodeName(QByteArray::fromStdString(state_.SceneFileName)));
}

} // namespace nebulor
