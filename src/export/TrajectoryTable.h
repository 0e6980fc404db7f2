#pragma once

// The motion of a run as a table for a spreadsheet: CSV, UTF-8, one row per body and step.

#include "export/RunTable.h"
#include "files/ByteSink.h"
#include "measurements/Measurements.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebulor {

// The shortest text that reads back as the same double, with the given decimal separator: "150", "0.5",
// "1e-07", "-0". Digits and exponent are those of C++'s shortest round trip.
std::string ShortestNumber(double value, char decimalSeparator);
// The same, added to the end of text.
void AppendShortestNumber(std::string& text, double value, char decimalSeparator);

// What separates the fields, so that a spreadsheet of the same locale splits them: a semicolon where the
// decimal separator is a comma, else a comma.
char FieldSeparator(char decimalSeparator);

// Rows of step, body, name, x, y, vx, vy, after a header of those words. Positions are lengths from the
// origin with y upwards, velocities lengths per 32 steps: the body table's own units. A name is quoted
// where it holds the field separator, a quote or a line end, and begins with an apostrophe where a
// spreadsheet would take it for a formula (=, +, -, @, a tab or CR first); lines end with CR LF.
//
// With elements, each row goes on with the body's speed, distance to the heaviest body, the semi-major
// axis, eccentricity and period in steps of its osculating orbit about it, and its measured period in steps
// (speed, distance, semi_major_axis, eccentricity, period, measured_period), each an empty field where
// there is none: for the heaviest body itself, an orbit that is not bound, a period not yet seen.
class TrajectoryTable final : public RunTable {
public:
    // The names are those of the table's bodies 1..bodyCount, taken now. elements, when given, is the
    // run's and must be told of its steps.
    TrajectoryTable(ByteSink& sink, const BodyTable& table, int bodyCount, char decimalSeparator,
                    const Measurements* elements = nullptr);

    void WriteHeader() override;
    void WriteStartRows(const SimulationState& state) override;
    void WriteRows(int64_t step, const SimulationState& state) override;

private:
    void WriteRow(int64_t step, int body, const Vector2& position, const Vector2& velocity,
                  const SimulationState& state);
    void AddField(const std::string& text);
    void AddNumber(double value);
    void AddNumber(const std::optional<double>& value);

    ByteSink& sink_;
    char decimalSeparator_;
    char fieldSeparator_;
    const Measurements* elements_;
    std::vector<std::string> names_; // as written: UTF-8, quoted where needed
    std::string rows_;               // one step's rows, reused, so that a step allocates nothing once warm
};

} // namespace nebulor
