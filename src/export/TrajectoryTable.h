#pragma once

// The motion of a run as a table for a spreadsheet: CSV, UTF-8, one row per body and step, or one per step.

#include "export/ExportRequest.h"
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

// A number as the tables write it, and its field separator after it, added to the end of text: the shortest
// number, in quotes where the decimal separator is a comma, so that a spreadsheet's import that splits at
// commas too does not cut it in two (a quoted number still reads as a number); an empty field where there is
// no value.
void AppendNumberField(std::string& text, std::optional<double> value, char decimalSeparator);

// In the long layout, rows of step, body, name, x, y, vx, vy, after a header of those words; in the wide one,
// a row per step of step, x1, y1, vx1, vy1, x2, ..., each column named after its body where the body has a
// name ("x1 (Sonce)"). Positions are lengths from the origin with y upwards, velocities lengths per 32 steps:
// the body table's own units. Lines end with CR LF.
//
// With elements, each body's x, y, vx, vy go on with its speed, distance to the heaviest body, the
// semi-major axis, eccentricity and period in steps of its osculating orbit about it, and its measured
// period in steps (speed, distance, semi_major_axis, eccentricity, period, measured_period; in the wide
// layout speed1, distance1, ... before x2), each an empty field where there is none: for the heaviest body
// itself, an orbit that is not bound, a period not yet seen.
//
// A spreadsheet opens the file right with its import dialog as it comes, which splits fields at commas,
// semicolons and tabs alike: a text that holds one of them, a quote or a line end is quoted, and numbers are
// written as AppendNumberField writes them. A name begins with an apostrophe where a spreadsheet would take
// it for a formula (=, +, -, @, a tab or CR first).
class TrajectoryTable final : public RunTable {
public:
    // The names are those of the table's bodies 1..bodyCount, taken now. elements, when given, is the
    // run's and must be told of its steps.
    TrajectoryTable(ByteSink& sink, const BodyTable& table, int bodyCount, char decimalSeparator,
                    TableLayout layout = TableLayout::Long, const Measurements* elements = nullptr);

    void WriteHeader() override;
    void WriteStartRows(const SimulationState& state) override;
    void WriteRows(int64_t step, const SimulationState& state) override;

private:
    void WriteRow(int64_t step, int body, const Vector2& position, const Vector2& velocity,
                  const SimulationState& state);
    void AddStep(int64_t step);
    void AddField(const std::string& text);
    void AddNumber(std::optional<double> value);
    void EndLine();

    ByteSink& sink_;
    char decimalSeparator_;
    char fieldSeparator_;
    TableLayout layout_;
    const Measurements* elements_;
    std::vector<std::string> names_;      // UTF-8, as the scene has them
    std::vector<std::string> nameFields_; // as the long layout writes them: quoted where needed
    std::string rows_; // one step's rows, reused, so that a step allocates nothing once warm
};

} // namespace nebulor
