#include "app/MeasurementsPanel.h"

#include "app/AppState.h"
#include "app/EnergyGraph.h"
#include "app/MeasuredNumber.h"
#include "app/ProgramSettings.h"
#include "app/SurfaceDescription.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "run/RunController.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace nebulor {

namespace {

// Kept in ProgramSettings.
const QString ShownKey = QStringLiteral("Meritve/prikazane");
const QString CurveKey = QStringLiteral("Meritve/graf");
const QString PlaceKey = QStringLiteral("Meritve/polozaj");

// Significant digits of the bodies' compact table; the system's values are shown whole.
constexpr int BodyDigits = 6;

constexpr char16_t EnergyUnit[] = u"masa \u00b7 pika\u00b2 / (32 korakov)\u00b2";

} // namespace

// The system's quantities, one to a row as the table of --quantities has them in its columns: the value
// and its unit.
class SystemQuantitiesModel : public QAbstractTableModel {
public:
    SystemQuantitiesModel(const char& decimalSeparator, QObject* parent)
        : QAbstractTableModel(parent), decimalSeparator_(decimalSeparator) {}

    void Show(const std::optional<SystemQuantities>& quantities) {
        quantities_ = quantities;
        emit dataChanged(index(0, 0), index(RowCount - 1, 0));
    }
    void Relabel() { emit dataChanged(index(0, 0), index(RowCount - 1, 0)); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : RowCount; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        const Row& row = Rows[index.row()];
        if (role == Qt::TextAlignmentRole) {
            return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        if (index.column() == 1) {
            return QString::fromUtf16(row.Unit);
        }
        if (!quantities_) {
            return QString(QChar(NoValue));
        }
        if (index.row() == 0) {
            return QString::number(quantities_->Step);
        }
        if (index.row() == 1) {
            return ExactNumberText(quantities_->Time, decimalSeparator_);
        }
        return ExactNumberText((*quantities_).*row.Value, decimalSeparator_);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        if (orientation == Qt::Horizontal) {
            return section == 0 ? QStringLiteral("Vrednost") : QStringLiteral("Enota");
        }
        return QString::fromUtf16(Rows[section].Name);
    }

private:
    struct Row {
        const char16_t* Name;
        const char16_t* Unit;
        std::optional<double> SystemQuantities::*Value; // none for the step and the time
    };
    static constexpr int RowCount = 13;
    // clang-format off
    static constexpr Row Rows[RowCount] = {
        {u"Korak",                          u"korak",                                    nullptr},
        {u"Čas",                            u"32 korakov",                               nullptr},
        {u"Kinetična energija",             EnergyUnit,                                  &SystemQuantities::Kinetic},
        {u"Potencialna energija",           EnergyUnit,                                  &SystemQuantities::Potential},
        {u"Skupna energija",                EnergyUnit,                                  &SystemQuantities::Total},
        {u"Relativna sprememba energije",   u"brez enote",                               &SystemQuantities::RelativeChange},
        {u"Gibalna količina x",             u"masa \u00b7 pika / 32 korakov",            &SystemQuantities::MomentumX},
        {u"Gibalna količina y",             u"masa \u00b7 pika / 32 korakov",            &SystemQuantities::MomentumY},
        {u"Vrtilna količina okoli težišča", u"masa \u00b7 pika\u00b2 / 32 korakov",      &SystemQuantities::AngularMomentum},
        {u"Težišče x",                      u"pika",                                     &SystemQuantities::CenterX},
        {u"Težišče y",                      u"pika",                                     &SystemQuantities::CenterY},
        {u"Hitrost težišča x",              u"pika / 32 korakov",                        &SystemQuantities::CenterVx},
        {u"Hitrost težišča y",              u"pika / 32 korakov",                        &SystemQuantities::CenterVy},
    };
    // clang-format on

    const char& decimalSeparator_;
    std::optional<SystemQuantities> quantities_;
};

// Each body's row: its speed, its distance to the heaviest body and its orbit about it, and its measured
// period.
class BodyMeasuresModel : public QAbstractTableModel {
public:
    BodyMeasuresModel(const char& decimalSeparator, QObject* parent)
        : QAbstractTableModel(parent), decimalSeparator_(decimalSeparator) {}

    // The rows' headers, body 1 first: a new set of bodies, whose values are not yet known.
    void NameBodies(const QStringList& names) {
        beginResetModel();
        names_ = names;
        measures_.assign(static_cast<std::size_t>(names.size()), BodyMeasures{});
        known_ = false;
        endResetModel();
    }
    // Body 1 first, as many as named.
    void Show(const std::vector<BodyMeasures>& measures) {
        std::copy_n(measures.begin(), std::min(measures.size(), measures_.size()), measures_.begin());
        known_ = true;
        Relabel();
    }
    void ShowNothing() {
        known_ = false;
        Relabel();
    }
    void Relabel() {
        if (!measures_.empty()) {
            emit dataChanged(index(0, 0), index(static_cast<int>(measures_.size()) - 1, ColumnCount - 1));
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(measures_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        const BodyMeasures& body = measures_[static_cast<std::size_t>(index.row())];
        if (!known_) {
            return QString(QChar(NoValue));
        }
        const auto& orbit = body.Orbit;
        switch (index.column()) {
        case 0:
            return Rounded(body.Speed);
        case 1:
            return Rounded(body.Distance);
        case 2:
            return Rounded(orbit ? std::optional(orbit->SemiMajorAxis) : std::nullopt);
        case 3:
            return Rounded(orbit ? std::optional(orbit->Eccentricity) : std::nullopt);
        case 4:
            return Rounded(orbit ? std::optional(orbit->Period) : std::nullopt);
        default:
            return body.MeasuredPeriod ? QString::number(*body.MeasuredPeriod) : QString(QChar(NoValue));
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical) {
            if (role == Qt::DisplayRole) {
                return QStringLiteral("%1 %2").arg(section + 1).arg(names_.value(section));
            }
            if (role == Qt::AccessibleTextRole) {
                const QString name = names_.value(section);
                return QStringLiteral("Telo %1").arg(section + 1) +
                       (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
            }
            return {};
        }
        if (role == Qt::DisplayRole) {
            return QString::fromUtf16(Columns[section].Caption);
        }
        if (role == Qt::AccessibleTextRole) {
            return QString::fromUtf16(Columns[section].Spoken);
        }
        return {};
    }

    static constexpr int ColumnCount = 6;

private:
    QString Rounded(std::optional<double> value) const {
        return RoundedNumberText(value, BodyDigits, decimalSeparator_);
    }

    struct Column {
        const char16_t* Caption; // two lines at most, so the table stays narrow
        const char16_t* Spoken;  // with its unit, as a screen reader says it
    };
    static constexpr Column Columns[ColumnCount] = {
        {u"Hitrost", u"Hitrost, pik na 32 korakov"},
        {u"Razdalja", u"Razdalja do najtežjega telesa, pik"},
        {u"Velika\npolos", u"Velika polos, pik"},
        {u"Izsrednost", u"Izsrednost"},
        {u"Obhodni\nčas", u"Obhodni čas po Keplerjevem zakonu, korakov"},
        {u"Izmerjeni\nobhodni čas", u"Izmerjeni obhodni čas, korakov"},
    };

    const char& decimalSeparator_;
    QStringList names_;
    std::vector<BodyMeasures> measures_;
    bool known_ = false;
};

namespace {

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
    systemModel_->Show(quantities);
    bodyModel_->Show(bodies);
    graph_->Add(quantities);
    graph_->Refresh();
    lastShown_ = state;
    lastShownPeriods_ = measurements_->Periods();
    lastShownStep_ = step;
}

void MeasurementsPanel::ShowNothing() {
    systemModel_->Show(std::nullopt);
    bodyModel_->ShowNothing();
    graph_->Refresh();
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
    const QSize size(std::min(620, screen.width()), std::min(900, screen.height()));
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
        QTimer::singleShot(0, this, [this] {
            systemModel_->Relabel();
            bodyModel_->Relabel();
            graph_->Refresh();
        });
    }
}

} // namespace nebulor
