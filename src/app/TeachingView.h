#pragma once

// The teaching view in the window: the run's paths, its bodies in their colours with their names, zoom, pan
// and the centre-of-mass frame, shown on the drawing surface's place instead of the surface while any of its
// choices is on or the zoom is not 1:1. It reads the state after each tick and never changes the run.

#include "app/AppState.h"
#include "run/RunController.h"
#include "simulation/IntegrationStep.h"
#include "view/PathStore.h"
#include "view/ViewRenderer.h"
#include "view/ViewState.h"

#include <QObject>
#include <QPointF>
#include <QRegion>
#include <QStringList>

#include <optional>

class QPainter;

namespace nebulor {

class SurfaceView;

class TeachingView : public QObject {
    Q_OBJECT
public:
    // The choices kept from the last run of the program are shown at once. The paths follow run control's
    // run from its next Start.
    TeachingView(AppState& app, SurfaceView& surface, RunController& runControl, QObject* parent = nullptr);
    ~TeachingView() override;

    const ViewState& State() const { return state_; }
    const PathStore& Paths() const { return paths_; }
    // Whether the view is shown instead of the surface.
    bool IsShown() const { return !state_.IsPlain(); }

    // The menu's choices and commands; each is kept for the next run of the program.
    void SetTrails(bool on);
    void SetNames(bool on);
    void SetCentreOfMass(bool on);
    void SetScale(bool on);
    void ZoomIn();
    void ZoomOut();
    // Prilagodi: every body, and with Sledi every path, inside the window with a margin. Before a run (the
    // start configuration shown, nothing run yet) the paths are those of the run's beginning, taken ahead
    // on a copy of the state.
    void Fit();

    // New paths from the bodies of the current buffer, with the table's names: as Start, Open and the
    // settings show the start configuration.
    void BeginPaths();

signals:
    // The choices or the zoom changed, by the menu or by the pointer.
    void StateChanged();

protected:
    // The mouse wheel zooms about the pointer; dragging with the left button pans.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply(const ViewState& state, bool remember = true);
    void SetChoice(bool ViewState::*choice, bool on);
    ViewState FittedAhead() const;
    void Remember() const;
    // After every tick: what the steps added to the paths, and where the bodies and texts were and are now.
    void ShowTick();
    void Paint(QPainter& painter, const QRegion& region);
    ViewScene Scene() const;

    AppState& app_;
    SurfaceView& surface_;
    RunController& runControl_;
    ViewState state_;
    PathStore paths_;
    ViewRenderer renderer_;
    QStringList names_;
    // The close pairs of the step that halted the run, until new paths begin.
    ClosePairs halt_;
    // Where the bodies and texts are on the screen, which the next tick must paint over.
    QRegion overlay_;
    // Where a drag with the left button last was.
    std::optional<QPointF> dragFrom_;
};

} // namespace nebulor
