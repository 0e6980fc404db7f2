#pragma once

#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

namespace nebulor {

// A cell of the body table: the body's column and the row.
struct TableCell {
    int Column;
    int Row;
};

// The error of a cell's conversion, as the user sees it, telling also which cell it was.
template <typename Error> class CellError : public Error, public TableCell {
public:
    CellError(const Error& error, TableCell cell) : Error(error), TableCell(cell) {}
};

// Converts rows 2..7 of columns 1..BodyCount into buffer 0, StartVelocities, Masses and Radii, each
// value stored as soon as it converts. The first bad cell throws its conversion's error
// (ConversionError, or ArithmeticError for an overflow) as a CellError; what came before it stays.
void LoadStateFromTable(const BodyTable& table, SimulationState& state, char decimalSeparator);

} // namespace nebulor
