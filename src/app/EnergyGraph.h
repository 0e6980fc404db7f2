#pragma once

// The Meritve panel's graph: the energy against the step, over the whole run in bounded memory.

#include "measurements/SystemQuantities.h"
#include "measurements/ThinnedSeries.h"

#include <QWidget>

#include <array>

class QChart;
class QChartView;
class QComboBox;
class QLineSeries;
class QValueAxis;

namespace nebulor {

class EnergyGraph : public QWidget {
    Q_OBJECT
public:
    // What the graph shows; each is kept for the whole run, whichever is shown.
    enum class Curve { RelativeChange, Kinetic, Potential };
    static constexpr int CurveCount = 3;

    // decimalSeparator: the program's, read whenever the axes are labelled.
    explicit EnergyGraph(const char& decimalSeparator, QWidget* parent = nullptr);

    Curve Shown() const { return shown_; }
    void Show(Curve curve);

    // Forgets every point: a new run begins.
    void Clear();
    // The values of one step, after those of every earlier step; none is left out.
    void Add(const SystemQuantities& quantities);
    // Draws the points added so far, the axes' numbers in the program's decimal separator as it is now. Once
    // per tick, after Add.
    void Refresh();

signals:
    // The user chose another curve.
    void CurveChosen(nebulor::EnergyGraph::Curve curve);

private:
    void FitVerticalAxis(double low, double high);
    void Describe();

    const char& decimalSeparator_;
    Curve shown_ = Curve::RelativeChange;
    std::array<ThinnedSeries, CurveCount> series_;
    QComboBox* choice_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QLineSeries* line_ = nullptr;
    QValueAxis* steps_ = nullptr;
    QValueAxis* values_ = nullptr;
    bool emptyAxes_ = true; // the axes show no data yet, so the next point sets them
    char labelledWith_ = 0; // the decimal separator of the axes' numbers
};

} // namespace nebulor
