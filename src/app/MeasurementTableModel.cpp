/*
 * Gives each cell's text from shown_ when it holds the latest values, else formats it afresh with
 * Text; Repaint compares freshly formatted text with shown_, signals only the cells that differ,
 * then marks shown_ current until Changed is called.
 */
#include "app/MeasurementTableModel.h"

namespace nebulor {

QVariant MeasurementTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (current_) {
            // Row-major: with 3 columns, row 2, column 1 is entry 7; shown_ has this size because
            // only Repaint sets current_.
            return shown_[static_cast<std::size_t>(index.row()) * Columns() + index.column()];
        }
        return Text(index.row(), index.column());
    }
    if (role == Qt::AccessibleDescriptionRole) {
        return Place(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant(Alignment(index.column()) | Qt::AlignVCenter);
    }
    return {};
}

void MeasurementTableModel::Repaint() {
    const int rows = Rows();
    const int columns = Columns();
    shown_.resize(static_cast<std::size_t>(rows) * columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QString text = Text(row, column);
            QString& shown = shown_[static_cast<std::size_t>(row) * columns + column];
            if (text != shown) {
                shown = std::move(text);
                // One signal per changed cell, so unchanged cells are not repainted.
                emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
            }
        }
    }
    current_ = true;
}

} // namespace nebulor
