#pragma once

// What the error box adds, in Slovenian, below the message of a cell that did not convert: which body and
// which field, and what a valid number looks like there, in the help's words.

#include "simulation/BodyTable.h"
#include "simulation/TableLoading.h"

#include <QString>

namespace nebulor {

// overflow: the cell held a number too large for a double, rather than no number at all.
QString CellErrorExplanation(const BodyTable& table, TableCell cell, char decimalSeparator, bool overflow);

} // namespace nebulor
