#pragma once

// The quantities of a run as a table for a spreadsheet: one row per reported step.

#include "export/RunTable.h"
#include "files/ByteSink.h"
#include "measurements/Measurements.h"

#include <optional>
#include <string>

namespace nebulor {

// Rows of step, time, kinetic, potential, total, relative_change, px, py, angular_momentum, xcm, ycm, vxcm,
// vycm after a header of those words, in the table's units (Measurements says which), with the trajectory
// table's numbers (AppendNumberField), separators and line ends. A value that is not defined is an empty
// field.
class QuantitiesTable final : public RunTable {
public:
    QuantitiesTable(ByteSink& sink, const Measurements& measurements, char decimalSeparator);

    void WriteHeader() override;
    // The prepared state's own quantities: relative change 0.
    void WriteStartRows(const SimulationState& state) override;
    void WriteRows(int64_t step, const SimulationState& state) override;

private:
    void AddNumber(std::optional<double> value);

    ByteSink& sink_;
    const Measurements& measurements_;
    char decimalSeparator_;
    char fieldSeparator_;
    std::string row_; // reused, so that a row allocates nothing once warm
};

} // namespace nebulor
