#include "app/EnergyGraph.h"

#include "app/MeasuredNumber.h"
#include "simulation/CodePage1250.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace nebulor {

namespace {

// Points kept of each curve: a few per pixel of a graph as wide as the panel, however long the run.
constexpr std::size_t PointsKept = 512;

// What each curve is called and measured in, by Curve.
struct CurveWords {
    const char16_t* Name;
    const char16_t* Unit;
};
constexpr CurveWords Words[EnergyGraph::CurveCount] = {
    {u"Relativna sprememba energije", u""},
    {u"Kinetična energija", u"masa \u00b7 pika\u00b2 / (32 korakov)\u00b2"},
    {u"Potencialna energija", u"masa \u00b7 pika\u00b2 / (32 korakov)\u00b2"},
};

// A locale whose numbers use the program's decimal separator, without group separators, for the axes'
// labels: the user's own where its point is that one.
QLocale AxisLocale(char decimalSeparator) {
    const QString separator = QString::fromStdString(Cp1250ToUtf8(std::string_view(&decimalSeparator, 1)));
    QLocale locale = QLocale::system();
    if (locale.decimalPoint() != separator) {
        locale =
            separator == QLatin1String(",") ? QLocale(QLocale::Slovenian, QLocale::Slovenia) : QLocale::c();
    }
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The step axis ends at 1, 2 or 5 times a power of ten, at least 1000 steps: it changes seldom, and its
// ticks fall on round steps.
struct StepRange {
    double End;
    int Ticks;
};
StepRange StepAxisFor(double lastStep) {
    for (double decade = 1000;; decade *= 10) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (lastStep <= decade * factor) {
                return {decade * factor, factor == 5.0 ? 6 : 5};
            }
        }
    }
}

} // namespace

EnergyGraph::EnergyGraph(const char& decimalSeparator, QWidget* parent)
    : QWidget(parent),
      decimalSeparator_(decimalSeparator), series_{ThinnedSeries(PointsKept), ThinnedSeries(PointsKept),
                                                   ThinnedSeries(PointsKept)} {
    auto* label = new QLabel(QStringLiteral("&Graf:"), this);
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("MeritveGrafIzbira"));
    for (const CurveWords& words : Words) {
        const QString unit = QString::fromUtf16(words.Unit);
        choice_->addItem(QString::fromUtf16(words.Name) +
                         (unit.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(unit)));
    }
    label->setBuddy(choice_);

    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setBackgroundRoundness(0);
    chart_->setLocalizeNumbers(true);
    line_ = new QLineSeries(chart_);
    line_->setPen(QPen(QColor(0x1f, 0x4e, 0xa8), 0));
    chart_->addSeries(line_);
    steps_ = new QValueAxis(chart_);
    steps_->setTitleText(QStringLiteral("korak"));
    steps_->setLabelFormat(QStringLiteral("%.0f"));
    values_ = new QValueAxis(chart_);
    values_->setLabelFormat(QStringLiteral("%.3g"));
    chart_->addAxis(steps_, Qt::AlignBottom);
    chart_->addAxis(values_, Qt::AlignLeft);
    line_->attachAxis(steps_);
    line_->attachAxis(values_);
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("MeritveGraf"));
    view_->setMinimumHeight(180);
    // Tab reaches the graph, and a screen reader reads what it shows; its drawing area is not a stop of its
    // own.
    view_->setAccessibleName(QStringLiteral("Graf"));
    view_->viewport()->setFocusPolicy(Qt::NoFocus);

    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(label);
    choiceRow->addWidget(choice_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(choiceRow);
    layout->addWidget(view_, 1);

    connect(choice_, &QComboBox::activated, this, [this](int index) {
        Show(static_cast<Curve>(index));
        emit CurveChosen(shown_);
    });
    Clear();
}

void EnergyGraph::Show(Curve curve) {
    const int index = std::clamp(static_cast<int>(curve), 0, CurveCount - 1);
    shown_ = static_cast<Curve>(index);
    choice_->setCurrentIndex(index);
    emptyAxes_ = true;
    Refresh();
}

void EnergyGraph::Clear() {
    for (ThinnedSeries& series : series_) {
        series.Clear();
    }
    emptyAxes_ = true;
    Refresh();
}

void EnergyGraph::Add(const SystemQuantities& quantities) {
    const std::optional<double> values[CurveCount] = {quantities.RelativeChange, quantities.Kinetic,
                                                      quantities.Potential};
    for (int curve = 0; curve < CurveCount; ++curve) {
        if (values[curve]) {
            series_[curve].Add(quantities.Step, *values[curve]);
        }
    }
}

void EnergyGraph::Refresh() {
    if (labelledWith_ != decimalSeparator_) {
        labelledWith_ = decimalSeparator_;
        chart_->setLocale(AxisLocale(decimalSeparator_));
        emptyAxes_ = true; // and the description says the numbers anew
    }
    const ThinnedSeries& series = series_[static_cast<int>(shown_)];
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(series.Points().size()) + 1);
    for (const ThinnedSeries::Point& point : series.Points()) {
        points.append(QPointF(static_cast<double>(point.Step), point.Value));
    }
    const auto latest = series.Latest();
    if (latest && (series.Points().empty() || series.Points().back() != *latest)) {
        points.append(QPointF(static_cast<double>(latest->Step), latest->Value));
    }
    line_->replace(points);
    if (points.isEmpty()) {
        emptyAxes_ = true;
        steps_->setTickCount(5);
        steps_->setRange(0, 1000);
        values_->setRange(-1, 1);
        Describe();
        return;
    }
    const StepRange range = StepAxisFor(points.back().x());
    bool changed = emptyAxes_ || steps_->max() != range.End;
    if (changed) {
        steps_->setTickCount(range.Ticks);
        steps_->setRange(0, range.End);
    }
    double low = points.front().y();
    double high = low;
    for (const QPointF& point : points) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    // The vertical axis follows the values only when they leave it or fill less than an eighth of it, so
    // that its labels stay put from tick to tick.
    const double shownSpan = values_->max() - values_->min();
    if (emptyAxes_ || low < values_->min() || high > values_->max() ||
        (high > low && (high - low) * 8 < shownSpan)) {
        FitVerticalAxis(low, high);
        changed = true;
    }
    emptyAxes_ = false;
    if (changed) {
        Describe();
    }
}

void EnergyGraph::FitVerticalAxis(double low, double high) {
    double span = high - low;
    if (!(span > 0)) {
        span = low != 0 ? std::fabs(low) * 0.02 : 2.0;
        low -= span / 2;
        high += span / 2;
    }
    values_->setRange(low - span * 0.05, high + span * 0.05);
    values_->applyNiceNumbers();
}

void EnergyGraph::Describe() {
    const int index = static_cast<int>(shown_);
    QString description = QString::fromUtf16(Words[index].Name) + QStringLiteral(" po korakih");
    if (series_[index].Latest()) {
        description += QStringLiteral(": vodoravna os do koraka %1, navpična od %2 do %3")
                           .arg(static_cast<qint64>(steps_->max()))
                           .arg(RoundedNumberText(values_->min(), 3, decimalSeparator_),
                                RoundedNumberText(values_->max(), 3, decimalSeparator_));
        const QString unit = QString::fromUtf16(Words[index].Unit);
        if (!unit.isEmpty()) {
            description += QLatin1Char(' ') + unit;
        }
    } else {
        description += QStringLiteral(": še brez vrednosti");
    }
    description += QLatin1Char('.');
    // Told to a screen reader only when its words change.
    if (view_->accessibleDescription() != description) {
        view_->setAccessibleDescription(description);
    }
}

} // namespace nebulor
