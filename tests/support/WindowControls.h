#pragma once

// The controls of the two windows, found by the object names they are known by (the names the controls had
// in the old forms, which tools and tests go by), for tests that drive them.

#include "run/RunController.h"
#include "settings/BodyTableView.h"
#include "support/Controls.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QWidget>

namespace nebulor {

struct MainWindowControls {
    explicit MainWindowControls(const QObject& window)
        : DrawingSurface(Find<QWidget>(window, "Slika")), ToolPanel(Find<QWidget>(window, "Panel2")),
          RunButtons(Find<QWidget>(window, "Panel3")), StartButton(Find<QPushButton>(window, "StartGumb")),
          StopButton(Find<QPushButton>(window, "StopGumb")), SpeedLabel(Find<QLabel>(window, "HitrostPanel")),
          SpeedBar(Find<QScrollBar>(window, "HitrostAnimacije")), Timer(Find<QTimer>(window, "Timer1")),
          RunControl(Find<RunController>(window, "RunControl")), OpenAction(Find<QAction>(window, "Odpri1")),
          SaveAction(Find<QAction>(window, "Shrani1")), SaveAsAction(Find<QAction>(window, "Shranikot1")),
          QuitAction(Find<QAction>(window, "Izhod1")), SettingsAction(Find<QAction>(window, "Nastavitve1")),
          HelpAction(Find<QAction>(window, "Pomo1")) {}

    QWidget* DrawingSurface;
    QWidget* ToolPanel;  // over the surface's top-left corner: the run buttons, the speed and its label
    QWidget* RunButtons; // Start and Stop
    QPushButton* StartButton;
    QPushButton* StopButton;
    QLabel* SpeedLabel;
    QScrollBar* SpeedBar;
    QTimer* Timer;
    RunController* RunControl; // the run with its timer, which the window's run controls drive
    QAction* OpenAction;
    QAction* SaveAction;
    QAction* SaveAsAction;
    QAction* QuitAction;
    QAction* SettingsAction;
    QAction* HelpAction;
};

// The Meritve panel, a child of the main window, and the menu item that shows it.
struct MeasurementsPanelControls {
    explicit MeasurementsPanelControls(const QObject& window)
        : Panel(Find<QDockWidget>(window, "Meritve")), ShowAction(Find<QAction>(window, "Meritve1")),
          ViewMenu(Find<QWidget>(window, "Pogled1")), SystemTable(Find<QTableView>(window, "MeritveSistem")),
          BodyTable(Find<QTableView>(window, "MeritveTelesa")), Graph(Find<QWidget>(window, "MeritveGraf")),
          GraphChoice(Find<QComboBox>(window, "MeritveGrafIzbira")) {}

    QDockWidget* Panel;
    QAction* ShowAction; // Pogled → Meritve, checked while the panel is shown
    QWidget* ViewMenu;
    QTableView* SystemTable; // a row per quantity: value, unit
    QTableView* BodyTable;   // a row per body
    QWidget* Graph;
    QComboBox* GraphChoice;
};

struct SettingsDialogControls {
    explicit SettingsDialogControls(const QObject& dialog)
        : TopPanel(Find<QWidget>(dialog, "Panel1")), BodyButtons(Find<QWidget>(dialog, "Panel2")),
          AddButton(Find<QPushButton>(dialog, "DodajGumb")),
          DeleteButton(Find<QPushButton>(dialog, "BrisiGumb")), CountLabel(Find<QLabel>(dialog, "StplPanel")),
          GridPanel(Find<QWidget>(dialog, "Panel3")), Grid(Find<BodyTableView>(dialog, "TabelaGrid")),
          DialogButtons(Find<QWidget>(dialog, "Panel4")), OkButton(Find<QPushButton>(dialog, "OKGUMB")),
          CancelButton(Find<QPushButton>(dialog, "PreklicGumb")) {}

    QWidget* TopPanel;    // the body count, and Add and Delete
    QWidget* BodyButtons; // Add and Delete
    QPushButton* AddButton;
    QPushButton* DeleteButton;
    QLabel* CountLabel;
    QWidget* GridPanel;
    BodyTableView* Grid;
    QWidget* DialogButtons; // OK and Cancel
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

} // namespace nebulor
