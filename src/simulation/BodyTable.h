#pragma once

// The body table: 8 rows of text cells, column k for body k, column 0 and row 0 for headers.
// Cells are stored sparsely and apart from the column count, so hiding a column keeps its texts.

#include "simulation/SimulationState.h"

#include <map>
#include <string>
#include <utility>

namespace nebulor {

enum BodyTableRow {
    HeaderRow = 0,
    NameRow = 1,
    XRow = 2,
    YRow = 3,
    VxRow = 4,
    VyRow = 5,
    MassRow = 6,
    RadiusRow = 7,
};

class BodyTable {
public:
    static constexpr int RowCount = 8;

    // Texts are bytes of code page 1250; a cell never written reads empty.
    const std::string& Cell(int column, int row) const;
    void SetCell(int column, int row, std::string text);

    int ColCount() const { return colCount_; }
    // Fewer than one column gives one.
    void SetColCount(int count);

private:
    std::map<std::pair<int, int>, std::string> cells_;
    int colCount_ = 1;
};

// Row headers, the two default bodies, BodyCount 2 and three columns; the same two bodies as
// SetDefaultState, so table and state agree without a conversion.
void InitialiseBodyTable(BodyTable& table, SimulationState& state);

} // namespace nebulor
