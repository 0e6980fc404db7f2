/*
 * Presents the body table's store to Qt's views: table row 0 and column 0 become the headers, so
 * model cell (r, c) is table cell (c + 1, r + 1). Reads go through ShownCellText, which turns the
 * stored bytes into text and cuts long cells. Writes go through CellBytes, which refuses text the
 * store cannot hold. columns_ counts the body columns announced to the view. SetColCount and
 * SetCell keep it and the signals in step with the store, and Reload catches up after direct store
 * changes.
 */
#include "settings/BodyTableModel.h"

#include "settings/CellText.h"

#include <algorithm>

namespace nebulor {

namespace {

// Table row 0 is the header row, so both name arrays need one entry per remaining row.
constexpr int BodyRows = BodyTable::RowCount - 1;

// What rows 1 to 7 hold, in words, and as a cell's place names them, short as the header column shows them.
const char* const RowNames[BodyRows] = {"ime",        "položaj x", "položaj y", "hitrost vx",
                                        "hitrost vy", "masa m",    "polmer r"};
const char* const FieldNames[BodyRows] = {"ime", "x", "y", "vx", "vy", "m", "r"};
// A long name is said by its beginning, so that the place does not drown what lies there.
constexpr qsizetype NameLength = 40;

QString RowName(int modelRow) {
    return QString::fromUtf8(RowNames[modelRow]);
}

QString BodyName(int modelColumn) {
    return QStringLiteral("Telo %1").arg(modelColumn + 1);
}

QString Capitalised(const QString& text) {
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

BodyTableModel::BodyTableModel(BodyTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(table.ColCount() - 1) {}

int BodyTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : BodyRows;
}

int BodyTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant BodyTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // The store is addressed column first, then row, the reverse of Qt's index order.
    const std::string& cell = table_.Cell(index.column() + 1, index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ShownCellText(cell);
    case CutTextRole:
        // This is the same length test ShownCellText uses to cut, so the flag is true exactly when
        // the shown text ends in an ellipsis.
        return cell.size() > ShownCellLength;
    case Qt::AccessibleDescriptionRole:
        return BodyInWords(index.column()) + QStringLiteral(", ") + FieldName(index.row() + 1);
    default:
        return {};
    }
}

bool BodyTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    // Text with a line break or a character outside the code page is refused, and the cell keeps
    // its old bytes.
    auto bytes = CellBytes(value.toString());
    if (!bytes) {
        return false;
    }
    table_.SetCell(index.column() + 1, index.row() + 1, std::move(*bytes));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags BodyTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant BodyTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::AccessibleTextRole) {
        return orientation == Qt::Horizontal ? BodyName(section) : Capitalised(RowName(section));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    return orientation == Qt::Horizontal ? ShownCellText(table_.Cell(section + 1, HeaderRow))
                                         : ShownCellText(table_.Cell(0, section + 1));
}

QString BodyTableModel::FieldName(int tableRow) {
    // Table row 1 maps to entry 0, "ime".
    return QString::fromUtf8(FieldNames[tableRow - 1]);
}

QString BodyTableModel::BodyInWords(int column) const {
    const QString name = CellText(table_.Cell(column + 1, NameRow)).simplified();
    if (name.isEmpty()) {
        return BodyName(column);
    }
    // With a 50-character name in column 2, this gives "Telo 3 (" plus the first 40 characters and
    // "…)".
    const QString shown = name.size() > NameLength ? name.left(NameLength) + QChar(0x2026) : name;
    return QStringLiteral("%1 (%2)").arg(BodyName(column), shown);
}

QString BodyTableModel::CornerText() const {
    return ShownCellText(table_.Cell(0, HeaderRow));
}

QString BodyTableModel::CornerName() {
    return QStringLiteral("Številka telesa");
}

void BodyTableModel::SetColCount(int count) {
    // The count includes the header column: 4 gives 3 body columns, and 0 or 1 gives none.
    const int columns = std::max(count, 1) - 1;
    if (columns > columns_) {
        // Going from 2 to 5 body columns inserts model columns 2 to 4. The store changes between
        // begin and end, so the view's counts always match it.
        beginInsertColumns({}, columns_, columns - 1);
        table_.SetColCount(count);
        columns_ = columns;
        endInsertColumns();
    } else if (columns < columns_) {
        beginRemoveColumns({}, columns, columns_ - 1);
        table_.SetColCount(count);
        columns_ = columns;
        endRemoveColumns();
    } else {
        table_.SetColCount(count);
    }
}

void BodyTableModel::SetCell(int column, int row, std::string text) {
    table_.SetCell(column, row, std::move(text));
    // Table column 0 below the header row is vertical header section row - 1. A column beyond
    // columns_ is not yet shown, so it gets no signal.
    if (column == 0 && row > HeaderRow) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else if (column > 0 && column <= columns_) {
        if (row == HeaderRow) {
            emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        } else {
            emit dataChanged(index(row - 1, column - 1), index(row - 1, column - 1));
        }
    }
}

void BodyTableModel::Reload() {
    // This first announces columns the store gained or lost. It then refreshes all cells and
    // headers, since any of them may have changed.
    SetColCount(table_.ColCount());
    if (columns_ > 0) {
        emit dataChanged(index(0, 0), index(BodyRows - 1, columns_ - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    }
    emit headerDataChanged(Qt::Vertical, 0, BodyRows - 1);
}

} // namespace nebulor
