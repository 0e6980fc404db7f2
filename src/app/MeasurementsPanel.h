#pragma once

// The Meritve panel: the numbers of the run while it runs, once per tick.

#include "measurements/Measurements.h"
#include "simulation/SimulationState.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QPointer>

#include <cstdint>
#include <optional>

class QMainWindow;
class QTableView;
class QTimer;

namespace nebulor {

struct AppState;
class BodyMeasuresModel;
class EnergyGraph;
class RunController;
class SystemQuantitiesModel;

// A window of its own beside the main window: a dock that floats, so that showing or hiding it never
// changes the surface's size nor redraws the run's picture (it can still be docked by hand, which then
// resizes the surface as any change of the window's size does). Its toggle action (Pogled → Meritve) shows
// and hides it, and whether it is shown is remembered between runs of the program; F6 takes the keyboard
// to it and back.
//
// While shown it follows the run: the start configuration at Start, then once per tick the state the tick
// left, and every step's moves for the measured periods. A halt leaves the halting step's values, an
// arithmetic error those of the step before it, as the table of --quantities ends. While hidden it
// computes nothing; shown again during a run, it takes up the run where it is, and the measured periods
// count from there. Idle after Open, Settings and at start-up it shows the start configuration (step 0).
class MeasurementsPanel : public QDockWidget {
    Q_OBJECT
public:
    MeasurementsPanel(AppState& app, RunController& runControl, QMainWindow* window);
    ~MeasurementsPanel() override;

    // The surface shows the start configuration afresh (start-up, Open, Settings): its values at step 0.
    void ShowStartConfiguration();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the values shown come from: the start configuration, or the run since its Start.
    enum class Source { StartConfiguration, Run };

    QWidget* CreateContents();
    bool Shown() const;
    void BeginRun();
    void Advance(bool failed);
    void ShowOrHide(bool shown);
    // Measurements of the run as it is now, for a panel that did not follow every step: the energy at Start
    // from the start configuration, the periods from here on.
    void TakeUpRun();
    void Follow(bool following);
    // The bodies' names as the rows' headers, from the table.
    void NameBodies();
    // The values of the state after `step` steps, repainted soon.
    void ShowState(int64_t step, const SimulationState& state);
    void ShowNothing();
    // The new values to the tables and the graph, each once its time since its last repaint has passed.
    void RepaintSoon();
    void ScheduleRepaint();
    void RepaintDue();
    // Everything now: a new set of values that is not a tick's.
    void Repaint();
    void RememberShown(bool shown);
    void PlaceBesideWindow();
    // F6: the keyboard to the panel, or back to where it was in the main window.
    void SwitchKeyboard();

    AppState& app_;
    RunController& runControl_;
    Source source_ = Source::StartConfiguration;
    std::optional<Measurements> measurements_;
    // Whether the values shown, and the measurements' periods, are those of the state as it is now: false
    // once a tick has passed unseen.
    bool upToDate_ = false;
    bool lastTickFailed_ = false;
    // The state, the periods and the step last shown: where a failed tick's steps are taken again from.
    std::optional<SimulationState> lastShown_;
    std::optional<PeriodTracker> lastShownPeriods_;
    int64_t lastShownStep_ = 0;
    QTimer* repaintTimer_ = nullptr; // runs only while a repaint is due
    QElapsedTimer tablesRepainted_;
    QElapsedTimer graphRepainted_;
    bool tablesDue_ = false;
    bool graphDue_ = false;
    bool placed_ = false;
    QPointer<QWidget> returnFocus_;

    SystemQuantitiesModel* systemModel_ = nullptr;
    BodyMeasuresModel* bodyModel_ = nullptr;
    QTableView* systemTable_ = nullptr;
    QTableView* bodyTable_ = nullptr;
    EnergyGraph* graph_ = nullptr;
};

} // namespace nebulor
