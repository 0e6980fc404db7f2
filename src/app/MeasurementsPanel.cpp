#include "app/MeasurementsPanel.h"

#include "app/AppState.h"
#include "app/BodyMeasuresModel.h"
#include "app/EnergyGraph.h"
#include "app/ProgramSettings.h"
#include "app/SurfaceDescription.h"
#include "app/SystemQuantitiesModel.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "run/RunController.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace nebulor {

namespace {

// Kept in ProgramSettings.
const QString ShownKey = QStringLiteral("Meritve/prikazane");
const QString CurveKey = QStringLiteral("Meritve/graf");
const QString PlaceKey = QStringLiteral("Meritve/polozaj");

// The tables are repainted at most this often, as a meter's display is: numbers that change 50 times a second
// cannot be read, and repainting them would cost more than the run itself. What they hold, and what a screen
// reader reads, is always the last tick's.
constexpr qint64 TablesMilliseconds = 500;
// The graph, whose run-long curve grows by a pixel or so a second, less often.
constexpr qint64 GraphMilliseconds = 1000;

// A table that is read, not edited: keys move between its cells, a screen reader says each with its
// headers.
QTableView* ReadOnlyTable(QAbstractItemModel* model, const char* name, const QString& accessibleName,
                          QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->setAccessibleName(accessibleName);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int rowHeight = table->fontMetrics().height() + 6;
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHighlightSections(false);
    return table;
}

// Wide enough for the header and for `sample`, the widest value expected; the rest of a wider one is
// elided, and the user may widen the column.
void FitColumn(QTableView& table, int column, const QString& sample) {
    const int text = table.fontMetrics().horizontalAdvance(sample) + 10;
    table.horizontalHeader()->resizeSection(
        column, std::max(table.horizontalHeader()->sectionSizeHint(column), text));
}

} // namespace

MeasurementsPanel::MeasurementsPanel(AppState& app, RunController& runControl, QMainWindow* window)
    : QDockWidget(QStringLiteral("Meritve"), window), app_(app), runControl_(runControl) {
    setObjectName(QStringLiteral("Meritve"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setWidget(CreateContents());
    repaintTimer_ = new QTimer(this);
    repaintTimer_->setSingleShot(true);
    connect(repaintTimer_, &QTimer::timeout, this, &MeasurementsPanel::RepaintDue);
    tablesRepainted_.start();
    graphRepainted_.start();
    toggleViewAction()->setText(QStringLiteral("&Meritve"));
    toggleViewAction()->setObjectName(QStringLiteral("Meritve1"));
    toggleViewAction()->setToolTip(QStringLiteral("Pokaži ali skrij okno z meritvami"));
    // Hidden until the window is shown and the settings say otherwise; floating, beside the window.
    window->addDockWidget(Qt::RightDockWidgetArea, this);
    setFloating(true);
    // The keyboard stays where it was: F6 takes it here.
    setAttribute(Qt::WA_ShowWithoutActivating);
    hide();

    auto* switchKeyboard = new QAction(QStringLiteral("Preklopi med oknom in meritvami"), window);
    switchKeyboard->setObjectName(QStringLiteral("MeritveF6"));
    switchKeyboard->setShortcut(Qt::Key_F6);
    window->addAction(switchKeyboard);
    connect(switchKeyboard, &QAction::triggered, this, &MeasurementsPanel::SwitchKeyboard);
    connect(toggleViewAction(), &QAction::toggled, this, &MeasurementsPanel::ShowOrHide);
    connect(toggleViewAction(), &QAction::triggered, this, &MeasurementsPanel::RememberShown);
    connect(&runControl_, &RunController::RunBegun, this, &MeasurementsPanel::BeginRun);
    connect(&runControl_, &RunController::Advanced, this, &MeasurementsPanel::Advance);
    window->installEventFilter(this);
}

// Run control goes first, as it was made first: the follower it holds is never used after this.
MeasurementsPanel::~MeasurementsPanel() {
    if (isFloating() && Shown()) {
        ProgramSettings().setValue(PlaceKey, saveGeometry());
    }
}

QWidget* MeasurementsPanel::CreateContents() {
    auto* contents = new QWidget(this);
    systemModel_ = new SystemQuantitiesModel(app_.DecimalSeparator, this);
    bodyModel_ = new BodyMeasuresModel(app_.DecimalSeparator, this);

    auto* system = new QGroupBox(QStringLiteral("Sistem"), contents);
    systemTable_ = ReadOnlyTable(systemModel_, "MeritveSistem", QStringLiteral("Količine sistema"), system);
    FitColumn(*systemTable_, 0, QStringLiteral("\u22120,091422872340425534"));
    systemTable_->horizontalHeader()->setStretchLastSection(true);
    systemTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row in sight: the table is as tall as its rows.
    systemTable_->setFixedHeight(systemTable_->horizontalHeader()->sizeHint().height() +
                                 systemTable_->verticalHeader()->defaultSectionSize() *
                                     systemModel_->rowCount() +
                                 2 * systemTable_->frameWidth());
    auto* systemLayout = new QVBoxLayout(system);
    systemLayout->addWidget(systemTable_);

    auto* bodies = new QGroupBox(QStringLiteral("Telesa"), contents);
    bodyTable_ = ReadOnlyTable(bodyModel_, "MeritveTelesa", QStringLiteral("Meritve teles"), bodies);
    for (int column = 0; column < BodyMeasuresModel::ColumnCount; ++column) {
        FitColumn(*bodyTable_, column, QStringLiteral("0,00123456"));
    }
    auto* units = new QLabel(QStringLiteral("Tiri so okoli najtežjega telesa. Hitrost v pikah na 32 korakov, "
                                            "razdalja in velika polos v pikah, obhodna časa v korakih; "
                                            "\u00bb\u2014\u00ab: tira ni ali vrednosti še ni."),
                             bodies);
    units->setObjectName(QStringLiteral("MeritveEnoteTeles"));
    units->setWordWrap(true);
    bodyTable_->horizontalHeader()->setStretchLastSection(true);
    auto* bodyLayout = new QVBoxLayout(bodies);
    bodyLayout->addWidget(bodyTable_, 1);
    bodyLayout->addWidget(units);

    auto* graphBox = new QGroupBox(QStringLiteral("Energija po korakih"), contents);
    graph_ = new EnergyGraph(app_.DecimalSeparator, graphBox);
    graph_->Show(static_cast<EnergyGraph::Curve>(ProgramSettings().value(CurveKey, 0).toInt()));
    connect(graph_, &EnergyGraph::CurveChosen, this,
            [](EnergyGraph::Curve curve) { ProgramSettings().setValue(CurveKey, static_cast<int>(curve)); });
    auto* graphLayout = new QVBoxLayout(graphBox);
    graphLayout->addWidget(graph_);

    auto* layout = new QVBoxLayout(contents);
    layout->addWidget(system);
    layout->addWidget(bodies);
    layout->addWidget(graphBox, 1);
    return contents;
}

bool MeasurementsPanel::Shown() const {
    // The user's choice: a panel hidden with its minimised window stays shown.
    return toggleViewAction()->isChecked();
}

void MeasurementsPanel::ShowStartConfiguration() {
    source_ = Source::StartConfiguration;
    Follow(false);
    measurements_.reset();
    upToDate_ = false;
    if (Shown()) {
        ShowOrHide(true);
    }
}

void MeasurementsPanel::BeginRun() {
    source_ = Source::Run;
    lastTickFailed_ = false;
    graph_->Clear();
    if (!Shown()) {
        Follow(false);
        measurements_.reset();
        upToDate_ = false;
        return;
    }
    NameBodies();
    measurements_.emplace(app_.Simulation);
    ShowState(0, app_.Simulation);
    Repaint();
    upToDate_ = true;
    Follow(true);
}

void MeasurementsPanel::Advance(bool failed) {
    lastTickFailed_ = failed;
    if (!Shown() || !upToDate_ || !measurements_) {
        upToDate_ = false;
        return;
    }
    const int64_t step = runControl_.StepsDone();
    if (!failed) {
        ShowState(step, app_.Simulation);
        return;
    }
    // The failed step may have left the state past the last good one, which comes again from the last shown.
    SimulationState replayed = *lastShown_;
    measurements_->Periods() = *lastShownPeriods_;
    Surface none;
    BodyDrawing unseen(replayed, none);
    SimulationRun(replayed, unseen)
        .Advance(static_cast<int>(step - 1 - lastShownStep_), &measurements_->Periods());
    ShowState(step - 1, replayed);
}

void MeasurementsPanel::ShowOrHide(bool shown) {
    if (!shown) {
        Follow(false);
        if (isFloating()) {
            ProgramSettings().setValue(PlaceKey, saveGeometry());
        }
        return;
    }
    if (source_ == Source::StartConfiguration) {
        SimulationState prepared = app_.Simulation;
        PrepareRun(prepared);
        NameBodies();
        measurements_.emplace(prepared);
        graph_->Clear();
        ShowState(0, prepared);
        Repaint();
        return;
    }
    if (!upToDate_) {
        TakeUpRun();
    }
    Follow(upToDate_ && runControl_.State() != RunController::RunState::Idle);
}

void MeasurementsPanel::TakeUpRun() {
    NameBodies();
    SimulationState prepared = app_.Simulation;
    PrepareRun(prepared);
    measurements_.emplace(prepared);
    if (lastTickFailed_) {
        // What the failed tick left is past the last good step, and the steps before it were not followed.
        ShowNothing();
        return;
    }
    SimulationState now = app_.Simulation;
    now.Positions[0] = now.Positions[now.CurrentBuffer];
    measurements_->Periods() = PeriodTracker(now, measurements_->Heaviest());
    ShowState(runControl_.StepsDone(), app_.Simulation);
    Repaint();
    upToDate_ = true;
}

void MeasurementsPanel::Follow(bool following) {
    runControl_.SetFollower(following && measurements_ ? &measurements_->Periods() : nullptr);
}

void MeasurementsPanel::NameBodies() {
    QStringList names;
    for (int body = 1; body <= LastBody(app_.Simulation); ++body) {
        names << NameInWords(app_.Table.Cell(body, NameRow));
    }
    bodyModel_->NameBodies(names);
    // No taller than its rows, so that the graph gets the room that is left.
    bodyTable_->setMaximumHeight(bodyTable_->horizontalHeader()->sizeHint().height() +
                                 bodyTable_->verticalHeader()->defaultSectionSize() *
                                     std::max<int>(1, static_cast<int>(names.size())) +
                                 2 * bodyTable_->frameWidth());
}

void MeasurementsPanel::ShowState(int64_t step, const SimulationState& state) {
    const SystemQuantities quantities = measurements_->System(state, step);
    std::vector<BodyMeasures> bodies;
    bodies.reserve(MaxBodies);
    for (int body = 1; body <= LastBody(state); ++body) {
        bodies.push_back(measurements_->Body(state, body));
    }
    systemModel_->Set(quantities);
    bodyModel_->Set(bodies);
    graph_->Add(quantities);
    lastShown_ = state;
    lastShownPeriods_ = measurements_->Periods();
    lastShownStep_ = step;
    RepaintSoon();
}

void MeasurementsPanel::ShowNothing() {
    systemModel_->Set(std::nullopt);
    bodyModel_->Unset();
    Repaint();
}

void MeasurementsPanel::RepaintSoon() {
    tablesDue_ = true;
    graphDue_ = true;
    ScheduleRepaint();
}

void MeasurementsPanel::ScheduleRepaint() {
    if (repaintTimer_->isActive()) {
        return;
    }
    qint64 wait = std::numeric_limits<qint64>::max();
    if (tablesDue_) {
        wait = std::min(wait, TablesMilliseconds - tablesRepainted_.elapsed());
    }
    if (graphDue_) {
        wait = std::min(wait, GraphMilliseconds - graphRepainted_.elapsed());
    }
    if (wait <= 0) {
        RepaintDue();
    } else if (tablesDue_ || graphDue_) {
        repaintTimer_->start(static_cast<int>(wait));
    }
}

void MeasurementsPanel::RepaintDue() {
    if (tablesDue_ && tablesRepainted_.elapsed() >= TablesMilliseconds) {
        tablesDue_ = false;
        systemModel_->Repaint();
        bodyModel_->Repaint();
        tablesRepainted_.start();
    }
    if (graphDue_ && graphRepainted_.elapsed() >= GraphMilliseconds) {
        graphDue_ = false;
        graph_->Refresh();
        graphRepainted_.start();
    }
    ScheduleRepaint();
}

void MeasurementsPanel::Repaint() {
    repaintTimer_->stop();
    tablesDue_ = false;
    graphDue_ = false;
    systemModel_->Repaint();
    bodyModel_->Repaint();
    graph_->Refresh();
    tablesRepainted_.start();
    graphRepainted_.start();
}

void MeasurementsPanel::RememberShown(bool shown) {
    ProgramSettings().setValue(ShownKey, shown);
}

void MeasurementsPanel::PlaceBesideWindow() {
    placed_ = true;
    if (restoreGeometry(ProgramSettings().value(PlaceKey).toByteArray())) {
        return;
    }
    const QWidget& window = *parentWidget();
    const QRect screen = window.screen()->availableGeometry();
    // Wide enough for every column of the bodies' table, the measured period last, without scrolling.
    const int bodyColumns = bodyTable_->verticalHeader()->sizeHint().width() +
                            bodyTable_->horizontalHeader()->length() + 2 * bodyTable_->frameWidth() +
                            bodyTable_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The margins of the panel's layout and of the group box around the table, each side.
    const QMargins outer = widget()->layout()->contentsMargins();
    const QMargins inner = bodyTable_->parentWidget()->layout()->contentsMargins();
    const int around = outer.left() + outer.right() + inner.left() + inner.right() + 4;
    const QSize size(std::min(std::max(620, bodyColumns + around), screen.width()),
                     std::min(900, screen.height()));
    // To the right of the window where the screen has room, else as far right as it goes.
    const int left =
        std::clamp(window.frameGeometry().right() + 1, screen.left(), screen.right() + 1 - size.width());
    const int top =
        std::clamp(window.frameGeometry().top(), screen.top(), screen.bottom() + 1 - size.height());
    setGeometry(QRect(QPoint(left, top), size));
}

void MeasurementsPanel::SwitchKeyboard() {
    if (!Shown()) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus)) {
        if (QWidget* back = returnFocus_ ? returnFocus_.data() : parentWidget()) {
            back->activateWindow();
            back->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    }
    returnFocus_ = focus;
    raise();
    activateWindow();
    systemTable_->setFocus(Qt::ShortcutFocusReason);
}

bool MeasurementsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Shown with the window the first time, if it was shown when the program last ended.
    if (watched == parentWidget() && event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        if (ProgramSettings().value(ShownKey, false).toBool()) {
            // Once the window has its size, to lie beside it.
            QTimer::singleShot(0, this, [this] { show(); });
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void MeasurementsPanel::showEvent(QShowEvent* event) {
    // Placed the first time the user sees it, beside the window as it then is.
    if (!placed_ && isFloating() && parentWidget()->isVisible()) {
        PlaceBesideWindow();
    }
    QDockWidget::showEvent(event);
    // The keyboard stays in the window it was in, whatever the platform does with a window it shows: F6
    // brings it here.
    QWidget* window = parentWidget();
    if (!event->spontaneous() && isFloating() && window->isActiveWindow()) {
        QTimer::singleShot(0, window, [window] { window->activateWindow(); });
    }
}

void MeasurementsPanel::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    if (event->isAccepted()) {
        RememberShown(false);
    }
}

void MeasurementsPanel::changeEvent(QEvent* event) {
    QDockWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        // After the window has read the new separator.
        QTimer::singleShot(0, this, [this] { Repaint(); });
    }
}

} // namespace nebulor
