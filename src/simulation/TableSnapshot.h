#pragma once

// The settings dialog's Cancel: the body table as it was when the dialog opened.

#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <array>
#include <cstdint>
#include <string>

namespace nebulor {

class TableSnapshot {
public:
    // Rows 1..7 of bodies 1..bodyCount, every cell whole, and the count itself. Cells are kept whole so
    // that a Cancel gives back exactly what the table held: a cut cell would change a name or a number.
    void Take(const BodyTable& table, int32_t bodyCount);

    // Puts back the count, the column count and rows 1..7 of the snapshot's bodies; the header row and
    // the cells of columns beyond the count stay as they are.
    void Restore(BodyTable& table, int32_t& bodyCount) const;

    int32_t Count() const { return count_; }

private:
    PerBody<std::array<std::string, BodyTable::RowCount>> cells_; // row 0 unused
    int32_t count_ = 0;
};

} // namespace nebulor
