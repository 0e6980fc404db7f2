/*
 * Builds each row in the reused row_ buffer. The step comes first as an integer, then the twelve
 * quantities from Measurements::System, each formatted by AppendNumberField. Every field ends in
 * the field separator, and the last separator is overwritten with '\r' before '\n' is added. The
 * whole row then goes to the sink in a single Write.
 */
#include "export/QuantitiesTable.h"

#include "export/TrajectoryTable.h"

#include <charconv>

namespace nebulor {

QuantitiesTable::QuantitiesTable(ByteSink& sink, const Measurements& measurements, char decimalSeparator)
    : sink_(sink), measurements_(measurements), decimalSeparator_(decimalSeparator),
      fieldSeparator_(FieldSeparator(decimalSeparator)) {}

void QuantitiesTable::WriteHeader() {
    row_.clear();
    for (const char* field : {"step", "time", "kinetic", "potential", "total", "relative_change", "px", "py",
                              "angular_momentum", "xcm", "ycm", "vxcm", "vycm"}) {
        row_ += field;
        row_ += fieldSeparator_;
    }
    // The trailing separator becomes the CR of the CR LF line end.
    row_.back() = '\r';
    row_ += '\n';
    sink_.Write(row_);
}

void QuantitiesTable::WriteStartRows(const SimulationState& state) {
    // The start configuration is row 0 and takes the same path as every later step.
    WriteRows(0, state);
}

void QuantitiesTable::WriteRows(int64_t step, const SimulationState& state) {
    const SystemQuantities q = measurements_.System(state, step);
    row_.clear();
    // 24 characters hold any int64_t, which needs at most 20 with its sign.
    char digits[24];
    row_.append(digits, std::to_chars(digits, digits + sizeof digits, step).ptr);
    row_ += fieldSeparator_;
    // Time is wrapped in an optional so that the braced list has a single element type; it is
    // never empty.
    for (const auto& value :
         {std::optional<double>(q.Time), q.Kinetic, q.Potential, q.Total, q.RelativeChange, q.MomentumX,
          q.MomentumY, q.AngularMomentum, q.CenterX, q.CenterY, q.CenterVx, q.CenterVy}) {
        AddNumber(value);
    }
    row_.back() = '\r';
    row_ += '\n';
    sink_.Write(row_);
}

void QuantitiesTable::AddNumber(std::optional<double> value) {
    AppendNumberField(row_, value, decimalSeparator_);
}

} // namespace nebulor
