#pragma once

// Datoteka → Izvozi: the runs without a window, from the window. Each command asks what to export, then for
// the file's name, and runs the export on a worker thread from the scene's start configuration, while the
// window goes on running and taking input.

#include "app/ExportDialog.h"
#include "export/ExportRequest.h"

#include "view/ViewState.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace nebulor {

struct AppState;

class ExportMenu : public QObject {
    Q_OBJECT
public:
    // Adds the submenu at the end of the file menu; `shownView` tells what the window shows now.
    ExportMenu(AppState& state, QWidget& window, QMenu& fileMenu, std::function<ViewState()> shownView);
    // An export still running is cancelled, which leaves its file as it was, and waited for.
    ~ExportMenu() override;
    ExportMenu(const ExportMenu&) = delete;
    ExportMenu& operator=(const ExportMenu&) = delete;

    // The dialog, the file dialog, then the export; false when the user cancelled either dialog. An export
    // runs one at a time: the commands wait while one does.
    bool Export(ExportKind kind);
    bool Exporting() const { return job_ != nullptr; }

private:
    class Job;

    // What the dialog first offers: what the window shows now, else what this dialog last took.
    ExportRequest Defaults(ExportKind kind) const;
    std::optional<std::string> AskFileName(ExportKind kind);
    void Start(ExportKind kind, const ExportRequest& request, const std::string& file);
    // Once the worker has ended: its failure, a halt or a fault told in a box.
    void Finish();
    void EnableCommands(bool enabled);

    AppState& state_;
    QWidget& window_;
    std::function<ViewState()> shownView_;
    QMenu* menu_;
    std::map<ExportKind, ExportRequest> lastChoices_;
    std::map<ExportKind, QString> lastFile_; // the full path last chosen in each file dialog
    std::unique_ptr<Job> job_;
};

} // namespace nebulor
