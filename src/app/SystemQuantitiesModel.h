#pragma once

#include "app/MeasurementTableModel.h"
#include "measurements/SystemQuantities.h"

#include <optional>

namespace nebulor {

// The system's quantities for the Meritve panel, one to a row in the order of the columns of --quantities,
// each with its value (whole, as the table writes it) and its unit.
class SystemQuantitiesModel : public MeasurementTableModel {
public:
    static constexpr int RowCount = 13;

    // decimalSeparator: the program's, read whenever a value is shown.
    SystemQuantitiesModel(const char& decimalSeparator, QObject* parent);

    // Values of a new step, or none to show; the views learn of them at Repaint.
    void Set(const std::optional<SystemQuantities>& quantities) {
        quantities_ = quantities;
        Changed();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    int Rows() const override { return RowCount; }
    int Columns() const override { return 2; }
    QString Text(int row, int column) const override;
    Qt::Alignment Alignment(int column) const override;
    QString Place(int row, int column) const override;

private:
    const char& decimalSeparator_;
    std::optional<SystemQuantities> quantities_;
};

} // namespace nebulor
