/*
 * Copies the body table's cells into a fixed per-body store and writes them back later. Take
 * records the count and the cells. Restore puts back the count, resizes the table and rewrites the
 * same cells.
 */
#include "simulation/TableSnapshot.h"

namespace nebulor {

namespace {

// The snapshot holds MaxBodies bodies, like every per-body store.
int LastSnapshotBody(int32_t count) {
    // A count above MaxBodies is clipped, so those bodies' cells are not kept. A count of zero or
    // less copies no bodies.
    return count < MaxBodies ? count : MaxBodies;
}

} // namespace

void TableSnapshot::Take(const BodyTable& table, int32_t bodyCount) {
    count_ = bodyCount;
    for (int body = 1; body <= LastSnapshotBody(count_); ++body) {
        for (int row = NameRow; row < BodyTable::RowCount; ++row) {
            cells_[body][row] = table.Cell(body, row);
        }
    }
}

void TableSnapshot::Restore(BodyTable& table, int32_t& bodyCount) const {
    bodyCount = count_;
    // The table gets count_ + 1 columns: column 0 and then one per body.
    table.SetColCount(count_ + 1);
    for (int body = 1; body <= LastSnapshotBody(count_); ++body) {
        for (int row = NameRow; row < BodyTable::RowCount; ++row) {
            table.SetCell(body, row, cells_[body][row]);
        }
    }
}

} // namespace nebulor
