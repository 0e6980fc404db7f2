#include "export/TrajectoryTable.h"

#include "simulation/CodePage1250.h"

#include <charconv>
#include <string_view>

namespace nebulor {

namespace {

constexpr std::string_view LineEnd = "\r\n";

std::string NameField(const std::string& cell, char fieldSeparator) {
    // A scene from anywhere could name a body "=WEBSERVICE(...)": a spreadsheet takes a field that begins
    // so for a formula and runs it. An apostrophe in front keeps it a text.
    const std::string name =
        !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos
            ? "'" + cell
            : cell;
    if (name.find_first_of(std::string{fieldSeparator, '"', '\r', '\n'}) == std::string::npos) {
        return name;
    }
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

} // namespace

void AppendShortestNumber(std::string& text, double value, char decimalSeparator) {
    char digits[32]; // the longest, "-2.2250738585072014e-308", takes 24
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
    return decimalSeparator == ',' ? ';' : ',';
}

TrajectoryTable::TrajectoryTable(ByteSink& sink, const BodyTable& table, int bodyCount, char decimalSeparator,
                                 const Measurements* elements)
    : sink_(sink), decimalSeparator_(decimalSeparator), fieldSeparator_(FieldSeparator(decimalSeparator)),
      elements_(elements) {
    for (int body = 1; body <= bodyCount && body <= MaxBodies; ++body) {
        names_.push_back(NameField(Cp1250ToUtf8(table.Cell(body, NameRow)), fieldSeparator_));
    }
}

void TrajectoryTable::WriteHeader() {
    rows_.clear();
    for (const char* field : {"step", "body", "name", "x", "y", "vx", "vy"}) {
        AddField(field);
    }
    if (elements_ != nullptr) {
        for (const char* field :
             {"speed", "distance", "semi_major_axis", "eccentricity", "period", "measured_period"}) {
            AddField(field);
        }
    }
    rows_.back() = LineEnd[0];
    rows_ += LineEnd[1];
    sink_.Write(rows_);
}

void TrajectoryTable::WriteStartRows(const SimulationState& state) {
    rows_.clear();
    for (int body = 1; body <= static_cast<int>(names_.size()); ++body) {
        // The table's own values: the working velocity is a 32nd of them, exactly but for the tiniest.
        WriteRow(0, body, state.Positions[0][body], state.StartVelocities[body], state);
    }
    sink_.Write(rows_);
}

void TrajectoryTable::WriteRows(int64_t step, const SimulationState& state) {
    rows_.clear();
    for (int body = 1; body <= static_cast<int>(names_.size()); ++body) {
        const Vector2& velocity = state.Velocities[body];
        // Times a power of two: exact.
        WriteRow(step, body, state.Positions[state.CurrentBuffer][body],
                 {velocity.x * VelocityDivisor, velocity.y * VelocityDivisor}, state);
    }
    sink_.Write(rows_);
}

void TrajectoryTable::WriteRow(int64_t step, int body, const Vector2& position, const Vector2& velocity,
                               const SimulationState& state) {
    char digits[24];
    rows_.append(digits, std::to_chars(digits, digits + sizeof digits, step).ptr);
    rows_ += fieldSeparator_;
    rows_.append(digits, std::to_chars(digits, digits + sizeof digits, body).ptr);
    rows_ += fieldSeparator_;
    AddField(names_[body - 1]);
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
            rows_.append(3, fieldSeparator_);
        }
        if (measures.MeasuredPeriod) {
            char digits[24];
            rows_.append(digits, std::to_chars(digits, digits + sizeof digits, *measures.MeasuredPeriod).ptr);
        }
        rows_ += fieldSeparator_;
    }
    rows_.back() = LineEnd[0];
    rows_ += LineEnd[1];
}

void TrajectoryTable::AddField(const std::string& text) {
    rows_ += text;
    rows_ += fieldSeparator_;
}

void TrajectoryTable::AddNumber(double value) {
    AppendShortestNumber(rows_, value, decimalSeparator_);
    rows_ += fieldSeparator_;
}

void TrajectoryTable::AddNumber(const std::optional<double>& value) {
    if (value) {
        AppendShortestNumber(rows_, *value, decimalSeparator_);
    }
    rows_ += fieldSeparator_;
}

} // namespace nebulor
