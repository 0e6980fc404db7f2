#pragma once

#include "app/MeasurementTableModel.h"
#include "measurements/BodyMeasures.h"

#include <QStringList>

#include <vector>

namespace nebulor {

// Each body's row of the Meritve panel, compact: its speed, its distance to the heaviest body, its orbit
// about it (semi-major axis, eccentricity, period), to a few significant digits, and its measured period.
class BodyMeasuresModel : public MeasurementTableModel {
public:
    static constexpr int ColumnCount = 6;

    // decimalSeparator: the program's, read whenever a value is shown.
    BodyMeasuresModel(const char& decimalSeparator, QObject* parent);

    // A new set of bodies, body 1 first, by their names as the surface's words give them; their values are
    // not yet known.
    void NameBodies(const QStringList& names);
    // Body 1 first, as many as named; the views learn of them at Repaint.
    void Set(const std::vector<BodyMeasures>& measures);
    // No values known.
    void Unset() {
        known_ = false;
        Changed();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    int Rows() const override { return static_cast<int>(measures_.size()); }
    int Columns() const override { return ColumnCount; }
    QString Text(int row, int column) const override;
    Qt::Alignment Alignment(int) const override { return Qt::AlignRight; }
    QString Place(int row, int column) const override;

private:
    const char& decimalSeparator_;
    QStringList names_;
    std::vector<BodyMeasures> measures_;
    bool known_ = false;
};

} // namespace nebulor
