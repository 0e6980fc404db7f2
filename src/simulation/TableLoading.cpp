/*
 * Fills the simulation's starting values from the body table's text, one body column at a time.
 * ConvertCell runs one cell's text through a conversion and turns that conversion's failure into a
 * CellError that carries the cell's column and row. LoadStateFromTable uses it for every numeric
 * row of every body.
 */
#include "simulation/TableLoading.h"

#include "simulation/ArithmeticError.h"
#include "simulation/NumberConversion.h"

namespace nebulor {

namespace {

// Only ConversionError and ArithmeticError are wrapped; any other exception passes through
// unchanged. The return type is whatever `convert` returns.
template <typename Conversion> auto ConvertCell(const BodyTable& table, TableCell cell, Conversion convert) {
    try {
        return convert(table.Cell(cell.Column, cell.Row));
    } catch (const ConversionError& error) {
        throw CellError<ConversionError>(error, cell);
    } catch (const ArithmeticError& error) {
        throw CellError<ArithmeticError>(error, cell);
    }
}

} // namespace

void LoadStateFromTable(const BodyTable& table, SimulationState& state, char decimalSeparator) {
    // The body's number is also its column in the table, so bodies start at column 1.
    const auto real = [&](int body, int row) {
        return ConvertCell(table, {body, row}, [decimalSeparator](const std::string& text) {
            return TextToDouble(text, decimalSeparator);
        });
    };
    for (int body = 1; body <= LastBody(state); ++body) {
        state.Positions[0][body].x = real(body, XRow);
        state.Positions[0][body].y = real(body, YRow);
        state.StartVelocities[body].x = real(body, VxRow);
        state.StartVelocities[body].y = real(body, VyRow);
        state.Masses[body] = real(body, MassRow);
        // Radii are read as whole numbers, so the decimal separator plays no part in them.
        state.Radii[body] = ConvertCell(table, {body, RadiusRow}, TextToInteger);
    }
}

} // namespace nebulor
