// LoadStateFromTable: the fields converted before the first bad cell, and only those, hold their new
// values; the error names that cell. Input: the separator byte, a byte for BodyCount, then the cells of
// rows 2..7 of columns 1, 2, ... in order, separated by line feeds.

#include "simulation/ArithmeticError.h"
#include "simulation/NumberConversion.h"
#include "simulation/TableLoading.h"
#include "support/FuzzCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

using namespace nebulor;

namespace {

// Every field holds a value of its own, so that any misplaced write shows.
SimulationState Marked(int32_t bodyCount) {
    // Each position, velocity, acceleration and mass gets its own value 1.5, 2.5, 3.5, … in order,
    // and each radius is minus its body's number, so a write to the wrong field or body changes a
    // value that differs from what was there.
    SimulationState state;
    double mark = 0.5;
    const auto next = [&] { return mark += 1.0; };
    state.BodyCount = bodyCount;
    for (auto& buffer : state.Positions) {
        for (Vector2& p : buffer) {
            p = {next(), next()};
        }
    }
    for (auto* vectors : {&state.StartVelocities, &state.Velocities, &state.Accelerations}) {
        for (Vector2& v : *vectors) {
            v = {next(), next()};
        }
    }
    for (int body = 0; body <= MaxBodies; ++body) {
        state.Masses[body] = next();
        state.Radii[body] = -body;
    }
    // Buffer numbers and Running get values other than their defaults, so that any change to them
    // also shows.
    state.CurrentBuffer = 2;
    state.NextBuffer = 1;
    state.Running = true;
    return state;
}

// Compares bit patterns, so 0.0 and -0.0 count as different and a NaN equals the same NaN.
bool Same(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool Same(const Vector2& a, const Vector2& b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}

// Every slot from 0 to MaxBodies is compared, including body 0 and bodies past BodyCount, which no
// load should touch.
bool SameState(const SimulationState& a, const SimulationState& b) {
    bool same = a.BodyCount == b.BodyCount && a.CurrentBuffer == b.CurrentBuffer &&
                a.NextBuffer == b.NextBuffer && a.Running == b.Running;
    for (int body = 0; body <= MaxBodies; ++body) {
        for (int buffer = 0; buffer < 3; ++buffer) {
            same = same && Same(a.Positions[buffer][body], b.Positions[buffer][body]);
        }
        same = same && Same(a.StartVelocities[body], b.StartVelocities[body]) &&
               Same(a.Velocities[body], b.Velocities[body]) &&
               Same(a.Accelerations[body], b.Accelerations[body]) && Same(a.Masses[body], b.Masses[body]) &&
               a.Radii[body] == b.Radii[body];
    }
    return same;
}

// `overflow` tells which exception the load must throw: ArithmeticError when true, ConversionError
// when false.
struct Failure {
    bool overflow;
    std::string message;
};

// Walks the cells in the order the conversion must take, storing into `expected` as it goes.
std::optional<Failure> ExpectedLoad(const BodyTable& table, SimulationState& expected, char separator) {
    // A negative count gives no bodies; a count above MaxBodies is capped at MaxBodies.
    for (int body = 1; body <= std::min(expected.BodyCount, MaxBodies); ++body) {
        // The five reals in the order rows XRow..MassRow hold them, indexed by row minus XRow.
        double* const reals[] = {&expected.Positions[0][body].x, &expected.Positions[0][body].y,
                                 &expected.StartVelocities[body].x, &expected.StartVelocities[body].y,
                                 &expected.Masses[body]};
        for (int row = XRow; row <= MassRow; ++row) {
            const std::string& text = table.Cell(body, row);
            const auto value = ParseReal(text, separator);
            if (!value) {
                return Failure{false, "'" + QuotedInMessage(text) + "' is not a valid floating point value"};
            }
            // A text the grammar accepts but whose value rounds to an infinite double is an
            // overflow, not a conversion error.
            if (std::isinf(static_cast<double>(*value))) {
                return Failure{true, OverflowMessage};
            }
            *reals[row - XRow] = static_cast<double>(*value);
        }
        const std::string& text = table.Cell(body, RadiusRow);
        const auto radius = ParseInteger(text);
        if (!radius) {
            return Failure{false, "'" + QuotedInMessage(text) + "' is not a valid integer value"};
        }
        // Fields written before a failure stay in `expected`, which is what the real load must
        // leave behind.
        expected.Radii[body] = *radius;
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const char separator = static_cast<char>(data[0]);
    // Read as a signed byte, so the count runs from -128 to 127 and covers negative and too-large
    // counts.
    const int32_t bodyCount = static_cast<int8_t>(data[1]);
    std::string_view cells(reinterpret_cast<const char*>(data) + 2, size - 2);
    BodyTable table;
    // Six cells per column: cell 7, for example, lands in column 1 + 7 / 6 = 2, row XRow + 7 % 6 =
    // XRow + 1.
    for (int cell = 0; !cells.empty(); ++cell) {
        const size_t end = std::min(cells.find('\n'), cells.size());
        table.SetCell(1 + cell / 6, XRow + cell % 6, std::string(cells.substr(0, end)));
        // The last cell may lack a line feed; taking the smaller of end + 1 and the size keeps the
        // prefix removal in range.
        cells.remove_prefix(std::min(end + 1, cells.size()));
    }

    SimulationState expected = Marked(bodyCount);
    const std::optional<Failure> failure = ExpectedLoad(table, expected, separator);
    // Marked the same way as `expected`, so the two start identical and the final comparison holds
    // after success and after failure alike.
    SimulationState state = Marked(bodyCount);
    try {
        LoadStateFromTable(table, state, separator);
        Check(!failure.has_value(), "converted a table with a bad cell");
    } catch (const ConversionError& error) {
        Check(failure && !failure->overflow && SameMessage(error, failure->message),
              "wrong conversion error");
    } catch (const ArithmeticError& error) {
        Check(failure && failure->overflow && SameMessage(error, failure->message), "wrong overflow error");
    } catch (...) {
        Check(false, "an unexpected exception escaped");
    }
    Check(SameState(state, expected), "fields differ from a conversion in order up to the first bad cell");
    return 0;
}
