/*
 * Keeps the body table's texts in a map keyed by (column, row) and fills a fresh table with the
 * row headers and two default bodies, setting BodyCount to match.
 */
#include "simulation/BodyTable.h"

#include <array>

namespace nebulor {

namespace {

// Cell returns a reference to this for every cell never written, so reading a cell never inserts
// into the map.
const std::string EmptyCell;

// "\x8A" is the S with caron in code page 1250.
const std::array<const char*, BodyTable::RowCount> RowHeaders = {
    " \x8At.", " Ime:", "  x=", "  y=", " vx=", " vy=", "  m=", "  r=",
};

const std::array<std::array<const char*, 2>, BodyTable::RowCount> DefaultBodies = {{
    {"  1", "  2"},
    {"Sonce", "Komet"},
    {"0", "150"},
    {"0", "0"},
    {"0", "0"},
    {"0", "15"},
    {"2000", "1"},
    {"7", "2"},
}};

} // namespace

const std::string& BodyTable::Cell(int column, int row) const {
    const auto found = cells_.find({column, row});
    return found == cells_.end() ? EmptyCell : found->second;
}

void BodyTable::SetCell(int column, int row, std::string text) {
    cells_[{column, row}] = std::move(text);
}

void BodyTable::SetColCount(int count) {
    // Zero or a negative count gives 1, so the header column 0 stays visible.
    colCount_ = count < 1 ? 1 : count;
}

void InitialiseBodyTable(BodyTable& table, SimulationState& state) {
    for (int row = 0; row < BodyTable::RowCount; ++row) {
        table.SetCell(0, row, RowHeaders[row]);
    }
    state.BodyCount = 2;
    // Three columns: header column 0 and bodies 1 and 2; below, body 1 reads DefaultBodies[row][0]
    // and body 2 reads DefaultBodies[row][1].
    table.SetColCount(3);
    for (int row = 0; row < BodyTable::RowCount; ++row) {
        for (int body = 1; body <= 2; ++body) {
            table.SetCell(body, row, DefaultBodies[row][body - 1]);
        }
    }
}

} // namespace nebulor
