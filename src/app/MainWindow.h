#pragma once

#include "app/AppState.h"
#include "app/SurfaceDescription.h"
#include "run/RunController.h"
#include "simulation/TableLoading.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;

namespace nebulor {

class Announcer;
class BevelPanel;
class HelpWindow;
class MeasurementsPanel;
class SettingsDialog;
class SurfaceView;

// The main window: the drawing surface, the tool panel with the run controls, and the menu. Its handlers are
// grouped by subject: start-up, window and run controls (MainWindow.cpp), scene files (FileCommands.cpp)
// and the Settings command (SettingsCommand.cpp). The run itself, with its timer, is run control's; the
// window shows what run control tells it. Every control keeps, as its objectName, the name it had in the old
// form (Slika, StartGumb, Odpri1...), by which tests and tools find it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    void SetSettingsDialog(SettingsDialog* dialog) { settingsDialog_ = dialog; }

    // Ends any run, running or paused, and puts the run controls into the idle state.
    void StopRun();

    // Window and start-up.
    void RedrawAtNewSize();
    void ShowHelp();
    void Quit();

    // Run controls.
    void StartRun();
    void PauseOrContinue();
    void ApplySpeed();

    // Scene files.
    void OpenScene();
    void SaveScene();
    void SaveSceneAs();
    // Opens a file named outside the Open dialog (command line, a dropped file) as Open does, once the
    // event loop gets to it; a failure shows in the error box. name is the path's bytes as the file
    // system has them, which need not be UTF-8.
    void QueueOpen(const std::string& name);

    // Settings.
    void ShowSettings();

    // The decimal separator of the user's locale, read again when the system announces a change.
    void ReadDecimalSeparator();

    QString HelpFileName() const { return helpFile_; }
    // Offered in the file dialogs' side bar.
    QString ExampleScenesFolderName() const { return examplesFolder_; }

    // Where a file dialog left off: the folder it last showed and the full path last chosen in it.
    struct DialogPlace {
        QString Folder;
        QString Name;
    };

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // One dropped scene file opens as Open does; anything else is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the Stop button offers: to pause a run, or to continue a paused one.
    enum class StopAction { Pause, Continue };

    void SetUpAtStart();
    void CreateMenu();
    // Pogled: what the window shows besides the run's picture. Every item of the menu is made here, in the
    // menu's order.
    void CreateViewMenu();
    void CreateToolPanel();
    void LabelStopButton(StopAction action);
    // The Stop button as the run state has it: disabled while idle, offering to continue while paused. A
    // screen reader is told of the change wherever the focus is.
    void ShowRunState(RunController::RunState state);
    void AnnounceRunState(RunController::RunState state);
    // CurrentBuffer 0, redrawn on a fresh surface: the start configuration, recentred.
    void ShowStartConfiguration();
    // Shows what the handler changed on the surface, and tells it in words; every handler that draws ends
    // with it.
    void ShowSurface();
    // The surface's accessible name and description, for a screen reader: told when their words change.
    void DescribeSurface();
    SurfaceWords SurfaceWordsNow() const;
    // The bodies' names as the words about the surface give them: bodies 1, 2, ...
    QStringList BodyNamesInWords() const;
    void SaveUnderChosenName();
    // LoadStateFromTable. A cell that does not convert is explained in the error box, and the settings dialog
    // opens at it next time.
    void LoadTable();
    void OpenSettingsAt(std::optional<TableCell> cell);
    // Open's steps once the run is stopped and the name chosen.
    void OpenSceneFile(const std::string& name);
    // Writes the table to the file, showing progress when it takes long; false when cancelled.
    bool WriteScene(const std::string& name);
    void ShowSceneFileName();

    AppState& state_;
    RunController* runControl_ = nullptr;
    QString programDir_;
    QString helpFile_;
    QString examplesFolder_;
    DialogPlace lastOpen_;
    DialogPlace lastSave_;
    // The close pairs painted red on the picture, until it is drawn afresh.
    ClosePairs shownHalt_;
    // While Start sets a run going: the run state it enters is a start, not a continuation.
    bool startingRun_ = false;
    Announcer* announcer_ = nullptr;

    SurfaceView* drawingSurface_ = nullptr;
    BevelPanel* toolPanel_ = nullptr;
    BevelPanel* runButtons_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QScrollBar* speedBar_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    HelpWindow* helpWindow_ = nullptr;
    MeasurementsPanel* measurementsPanel_ = nullptr;
};

} // namespace nebulor
