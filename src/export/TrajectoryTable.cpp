/*
 * Formats positions, velocities and, optionally, orbital measures as spreadsheet rows in one of
 * two layouts. Long has one line per body, with step, number and name; wide has one line per step,
 * with each body's columns in turn. Body names are read once at construction, converted from code
 * page 1250 to UTF-8 and turned into fields. Every field is followed by the field separator, and
 * EndLine turns the last separator into CR LF. Each call writes its rows to the sink at once.
 */
#include "export/TrajectoryTable.h"

#include "simulation/CodePage1250.h"

#include <charconv>
#include <string_view>

namespace nebulor {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// A text as a field: quoted where a spreadsheet's import would split it or end its line.
std::string TextField(const std::string& text) {
    // Only these characters force quoting: a;b becomes "a;b", and a"b becomes "a""b".
    if (text.find_first_of(",;\t\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        // A quote inside a quoted field is doubled.
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

std::string NameField(const std::string& name) {
    // A scene from anywhere could name a body "=WEBSERVICE(...)": a spreadsheet takes a field that begins
    // so for a formula and runs it. An apostrophe in front keeps it a text.
    const bool formula =
        !name.empty() && std::string_view("=+-@\t\r").find(name.front()) != std::string_view::npos;
    return TextField(formula ? "'" + name : name);
}

} // namespace

void AppendShortestNumber(std::string& text, double value, char decimalSeparator) {
    char digits[32]; // the longest, "-2.2250738585072014e-308", takes 24
    // to_chars without a format writes the shortest text that reads back to the same double.
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* digit = digits; digit != end; ++digit) {
        if (*digit != '.') {
            text += *digit;
        } else if (static_cast<unsigned char>(decimalSeparator) < 0x80) {
            text += decimalSeparator;
        } else {
            text += Cp1250ToUtf8(std::string_view(&decimalSeparator, 1));
        }
    }
}

std::string ShortestNumber(double value, char decimalSeparator) {
    std::string text;
    AppendShortestNumber(text, value, decimalSeparator);
    return text;
}

char FieldSeparator(char decimalSeparator) {
    // Decimal comma gives ';' as the field separator; any other decimal separator gives ','.
    return decimalSeparator == ',' ? ';' : ',';
}

void AppendNumberField(std::string& text, std::optional<double> value, char decimalSeparator) {
    // An empty value writes only the separator, so the field is empty.
    if (value) {
        // Where the decimal separator is a comma, an import that splits at commas too would cut the number
        // in two.
        const bool quoted = decimalSeparator == ',';
        // With a comma, 1.5 is written as "1,5" in quotes.
        if (quoted) {
            text += '"';
        }
        AppendShortestNumber(text, *value, decimalSeparator);
        if (quoted) {
            text += '"';
        }
    }
    text += FieldSeparator(decimalSeparator);
}

TrajectoryTable::TrajectoryTable(ByteSink& sink, const BodyTable& table, int bodyCount, char decimalSeparator,
                                 TableLayout layout, const Measurements* elements)
    : sink_(sink), decimalSeparator_(decimalSeparator), fieldSeparator_(FieldSeparator(decimalSeparator)),
      layout_(layout), elements_(elements) {
    // Capped at MaxBodies; the size of names_ then fixes the body count of every row, with body n
    // at index n-1.
    for (int body = 1; body <= bodyCount && body <= MaxBodies; ++body) {
        names_.push_back(Cp1250ToUtf8(table.Cell(body, NameRow)));
        nameFields_.push_back(NameField(names_.back()));
    }
}

void TrajectoryTable::WriteHeader() {
    rows_.clear();
    std::vector<const char*> quantities = {"x", "y", "vx", "vy"};
    // Orbital measures add six columns per body.
    if (elements_ != nullptr) {
        quantities.insert(quantities.end(), {"speed", "distance", "semi_major_axis", "eccentricity", "period",
                                             "measured_period"});
    }
    if (layout_ == TableLayout::Long) {
        for (const char* field : {"step", "body", "name"}) {
            AddField(field);
        }
        for (const char* quantity : quantities) {
            AddField(quantity);
        }
    } else {
        // Each body's columns together, as its rows are in the long layout.
        AddField("step");
        for (std::size_t body = 1; body <= names_.size(); ++body) {
            const std::string& name = names_[body - 1];
            for (const char* quantity : quantities) {
                // For example "x1 (Sun)". Quoting is applied because a name may contain a
                // separator or a quote.
                std::string column = quantity + std::to_string(body);
                if (!name.empty()) {
                    column += " (" + name + ")";
                }
                AddField(TextField(column));
            }
        }
    }
    EndLine();
    sink_.Write(rows_);
}

void TrajectoryTable::WriteStartRows(const SimulationState& state) {
    rows_.clear();
    if (layout_ == TableLayout::Wide) {
        // In the wide layout, the step appears once, at the start of the line.
        AddStep(0);
    }
    for (int body = 1; body <= static_cast<int>(names_.size()); ++body) {
        // The table's own values: the working velocity is a 32nd of them, exactly but for the tiniest.
        WriteRow(0, body, state.Positions[0][body], state.StartVelocities[body], state);
    }
    if (layout_ == TableLayout::Wide) {
        EndLine();
    }
    sink_.Write(rows_);
}

void TrajectoryTable::WriteRows(int64_t step, const SimulationState& state) {
    rows_.clear();
    if (layout_ == TableLayout::Wide) {
        AddStep(step);
    }
    for (int body = 1; body <= static_cast<int>(names_.size()); ++body) {
        const Vector2& velocity = state.Velocities[body];
        // Times a power of two: exact.
        WriteRow(step, body, state.Positions[state.CurrentBuffer][body],
                 {velocity.x * VelocityDivisor, velocity.y * VelocityDivisor}, state);
    }
    if (layout_ == TableLayout::Wide) {
        EndLine();
    }
    sink_.Write(rows_);
}

void TrajectoryTable::WriteRow(int64_t step, int body, const Vector2& position, const Vector2& velocity,
                               const SimulationState& state) {
    if (layout_ == TableLayout::Long) {
        // In the long layout, each body's line starts with the step, the body number and the
        // prepared name field.
        AddStep(step);
        char digits[24];
        rows_.append(digits, std::to_chars(digits, digits + sizeof digits, body).ptr);
        rows_ += fieldSeparator_;
        AddField(nameFields_[body - 1]);
    }
    AddNumber(position.x);
    AddNumber(position.y);
    AddNumber(velocity.x);
    AddNumber(velocity.y);
    if (elements_ != nullptr) {
        const BodyMeasures measures = elements_->Body(state, body);
        AddNumber(measures.Speed);
        AddNumber(measures.Distance);
        if (measures.Orbit) {
            AddNumber(measures.Orbit->SemiMajorAxis);
            AddNumber(measures.Orbit->Eccentricity);
            AddNumber(measures.Orbit->Period);
        } else {
            // Without an orbit, the three fields are left empty and only their separators are
            // written.
            rows_.append(3, fieldSeparator_);
        }
        if (measures.MeasuredPeriod) {
            char digits[24];
            // The measured period is an integer and is written unquoted; when there is none, the
            // field stays empty.
            rows_.append(digits, std::to_chars(digits, digits + sizeof digits, *measures.MeasuredPeriod).ptr);
        }
        rows_ += fieldSeparator_;
    }
    if (layout_ == TableLayout::Long) {
        EndLine();
    }
}

void TrajectoryTable::AddStep(int64_t step) {
    char digits[24];
    rows_.append(digits, std::to_chars(digits, digits + sizeof digits, step).ptr);
    rows_ += fieldSeparator_;
}

void TrajectoryTable::AddField(const std::string& text) {
    rows_ += text;
    rows_ += fieldSeparator_;
}

void TrajectoryTable::AddNumber(std::optional<double> value) {
    AppendNumberField(rows_, value, decimalSeparator_);
}

// The last field's separator becomes the line's end.
void TrajectoryTable::EndLine() {
    // For example, "0,1,2," becomes "0,1,2\r\n". rows_ always holds at least one field at this
    // point.
    rows_.back() = LineEnd[0];
    rows_ += LineEnd[1];
}

} // namespace nebulor
