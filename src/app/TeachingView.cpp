#include "app/TeachingView.h"

#include "app/ProgramSettings.h"
#include "app/SurfaceDescription.h"
#include "app/SurfaceView.h"
#include "simulation/CodePage1250.h"
#include "view/ViewTransform.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace nebulor {

namespace {

// A notch of the wheel turns it by this much.
constexpr double WheelNotch = 120.0;
// Prilagodi before a run looks ahead this many pairs of bodies' steps (about 40 ms for 25 bodies), and at
// most this many steps.
constexpr int64_t LookAheadPairs = 3'000'000;
constexpr int64_t LookAheadSteps = 60'000;

} // namespace

TeachingView::TeachingView(AppState& app, SurfaceView& surface, RunController& runControl, QObject* parent)
    : QObject(parent), app_(app), surface_(surface), runControl_(runControl) {
    setObjectName(QStringLiteral("Pogled"));
    {
        ProgramSettings settings;
        state_ = LoadViewState(settings);
    }
    // The paths are fed at every step, also while the surface is shown, so that switching the view on in the
    // middle of a run shows the whole run.
    runControl_.AddFollower(paths_);
    connect(&runControl_, &RunController::RunBegun, this, &TeachingView::BeginPaths);
    connect(&runControl_, &RunController::SurfaceChanged, this, &TeachingView::ShowTick);
    surface_.installEventFilter(this);
    if (IsShown()) {
        surface_.ShowInstead([this](QPainter& painter, const QRegion& region) { Paint(painter, region); });
    }
}

TeachingView::~TeachingView() {
    runControl_.RemoveFollower(paths_);
}

void TeachingView::SetChoice(bool ViewState::*choice, bool on) {
    ViewState state = state_;
    state.*choice = on;
    Apply(state);
}

void TeachingView::SetTrails(bool on) {
    SetChoice(&ViewState::Trails, on);
}

void TeachingView::SetNames(bool on) {
    SetChoice(&ViewState::Names, on);
}

void TeachingView::SetCentreOfMass(bool on) {
    SetChoice(&ViewState::CentreOfMass, on);
}

void TeachingView::SetScale(bool on) {
    SetChoice(&ViewState::Scale, on);
}

void TeachingView::ZoomIn() {
    const QSize size = surface_.size();
    Apply(ZoomedAbout(state_, size, QPointF(size.width() / 2, size.height() / 2), ViewState::ZoomStep));
}

void TeachingView::ZoomOut() {
    const QSize size = surface_.size();
    Apply(ZoomedAbout(state_, size, QPointF(size.width() / 2, size.height() / 2), 1.0 / ViewState::ZoomStep));
}

void TeachingView::Fit() {
    if (paths_.Steps() == 0 && runControl_.State() == RunController::RunState::Idle) {
        Apply(FittedAhead());
    } else {
        Apply(Fitted(state_, surface_.size(), paths_));
    }
}

ViewState TeachingView::FittedAhead() const {
    // Before a run there is nothing to fit but where the bodies start, and a figure that fills the window
    // at the start leaves it at once: the run's beginning is taken on a copy, and its paths are fitted. As
    // many steps as a few tens of milliseconds allow.
    auto ahead = std::make_unique<SimulationState>(app_.Simulation);
    PrepareRun(*ahead);
    PathStore paths;
    paths.Begin(*ahead);
    const int64_t pairs = std::max<int64_t>(1, int64_t{ahead->BodyCount} * (ahead->BodyCount - 1) / 2);
    const int64_t steps = std::clamp<int64_t>(LookAheadPairs / pairs, 1, LookAheadSteps);
    for (int64_t step = 0; step < steps; ++step) {
        if (SimulationStep(*ahead, paths).EndsRun()) {
            break;
        }
    }
    ViewState withPaths = state_;
    withPaths.Trails = true;
    ViewState fitted = Fitted(withPaths, surface_.size(), paths);
    fitted.Trails = state_.Trails;
    return fitted;
}

void TeachingView::BeginPaths() {
    paths_.Begin(app_.Simulation);
    halt_ = ClosePairs();
    names_.clear();
    for (int body = 1; body <= app_.Simulation.BodyCount; ++body) {
        names_ << NameInWords(app_.Table.Cell(body, NameRow));
    }
    if (IsShown()) {
        surface_.update();
    }
}

void TeachingView::Apply(const ViewState& state, bool remember) {
    const ViewState next = Normalised(state);
    const bool wasShown = IsShown();
    const bool same = next.Trails == state_.Trails && next.Names == state_.Names &&
                      next.CentreOfMass == state_.CentreOfMass && next.Scale == state_.Scale &&
                      next.Zoom == state_.Zoom && next.Pan.x == state_.Pan.x && next.Pan.y == state_.Pan.y;
    state_ = next;
    if (remember) {
        Remember();
    }
    if (same) {
        return;
    }
    if (IsShown() != wasShown) {
        if (IsShown()) {
            surface_.ShowInstead(
                [this](QPainter& painter, const QRegion& region) { Paint(painter, region); });
        } else {
            surface_.ShowInstead({});
        }
    } else if (IsShown()) {
        surface_.update();
    }
    emit StateChanged();
}

void TeachingView::Remember() const {
    ProgramSettings settings;
    SaveViewState(settings, state_);
}

void TeachingView::ShowTick() {
    halt_ = runControl_.HaltingPairs();
    if (!IsShown()) {
        return;
    }
    const QSize size = surface_.size();
    QRegion changed(renderer_.UpdatePaths(size, state_, paths_));
    const QRegion overlay = renderer_.OverlayArea(size, state_, paths_, Scene());
    changed += overlay;
    changed += overlay_;
    overlay_ = overlay;
    if (!changed.isEmpty()) {
        surface_.repaint(changed);
    }
}

void TeachingView::Paint(QPainter& painter, const QRegion& region) {
    const QSize size = surface_.size();
    // The layer is brought up to date here too, for a paint that no tick asked for: a new size, new choices.
    const QRegion changed = renderer_.UpdatePaths(size, state_, paths_);
    const QRegion missed = changed - region;
    if (!missed.isEmpty()) {
        surface_.update(missed);
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : region) {
        painter.drawImage(rect.topLeft(), renderer_.PathLayer(), rect);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const ViewScene scene = Scene();
    renderer_.DrawOverlay(painter, size, state_, paths_, scene);
    if (region.contains(surface_.rect())) {
        overlay_ = renderer_.OverlayArea(size, state_, paths_, scene);
    }
}

ViewScene TeachingView::Scene() const {
    ViewScene scene;
    scene.Names = names_;
    if (!halt_.IsEmpty()) {
        scene.Halt = &halt_;
    }
    scene.DecimalSeparator =
        QString::fromStdString(Cp1250ToUtf8(std::string(1, app_.DecimalSeparator))).front();
    return scene;
}

bool TeachingView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &surface_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int turn = wheel->angleDelta().y();
        if (turn != 0) {
            Apply(ZoomedAbout(state_, surface_.size(), wheel->position(),
                              std::pow(ViewState::ZoomStep, turn / WheelNotch)));
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        dragFrom_ = mouse->position();
        if (IsShown()) {
            surface_.setCursor(Qt::ClosedHandCursor);
        }
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!dragFrom_ || !(mouse->buttons() & Qt::LeftButton)) {
            return false;
        }
        const QPointF delta = mouse->position() - *dragFrom_;
        dragFrom_ = mouse->position();
        // Kept once the drag ends, not at every move.
        Apply(PannedBy(state_, delta), false);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !dragFrom_) {
            return false;
        }
        dragFrom_.reset();
        surface_.unsetCursor();
        Remember();
        return true;
    }
    default:
        return false;
    }
}

} // namespace nebulor
