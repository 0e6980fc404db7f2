#include "settings/BodyTableModel.h"

#include "simulation/CodePage1250.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOption>

#include <algorithm>
#include <limits>

namespace nebulor {

namespace {

constexpr int BodyRows = BodyTable::RowCount - 1;

bool IsKeptByEditor(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

QString CellText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        text.append(QChar(static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(byte)))));
    }
    return text;
}

std::optional<std::string> CellBytes(QStringView text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar character : text) {
        if (character == u'\n' || character == u'\r') {
            return std::nullopt;
        }
        // Surrogates are not in the code page, so characters beyond the BMP fail here too.
        const auto byte = UnicodeToCp1250(character.unicode());
        if (!byte) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

BodyTableModel::BodyTableModel(BodyTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(table.ColCount() - 1) {}

int BodyTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : BodyRows;
}

int BodyTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant BodyTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return CellText(table_.Cell(index.column() + 1, index.row() + 1));
}

bool BodyTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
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
    if (role != Qt::DisplayRole) {
        return {};
    }
    return orientation == Qt::Horizontal ? CellText(table_.Cell(section + 1, HeaderRow))
                                         : CellText(table_.Cell(0, section + 1));
}

QString BodyTableModel::CornerText() const {
    return CellText(table_.Cell(0, HeaderRow));
}

void BodyTableModel::SetColCount(int count) {
    const int columns = std::max(count, 1) - 1;
    if (columns > columns_) {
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
    SetColCount(table_.ColCount());
    if (columns_ > 0) {
        emit dataChanged(index(0, 0), index(BodyRows - 1, columns_ - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    }
    emit headerDataChanged(Qt::Vertical, 0, BodyRows - 1);
}

QValidator::State CellTextValidator::validate(QString& input, int& /*position*/) const {
    return CellBytes(input) ? Acceptable : Invalid;
}

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new CellTextValidator(this));
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    if (IsKeptByEditor(event->key())) {
        event->accept();
        return;
    }
    // An arrow that cannot move the cursor any further moves to the neighbouring cell instead.
    const bool noSelection = !hasSelectedText() && event->modifiers() == Qt::NoModifier;
    if (noSelection && ((event->key() == Qt::Key_Left && cursorPosition() == 0) ||
                        (event->key() == Qt::Key_Right && cursorPosition() == text().size()))) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                          const QModelIndex& /*index*/) const {
    auto* editor = new CellEditor(parent);
    // Every keystroke reaches the store, so the cells always hold what the user sees.
    connect(editor, &QLineEdit::textEdited, this,
            [this, editor] { emit const_cast<CellEditorDelegate*>(this)->commitData(editor); });
    return editor;
}

void CellEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The store echoes every keystroke back; setting the same text again would move the cursor.
    if (line->text() != text) {
        line->setText(text);
    }
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

void CellEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& /*index*/) const {
    editor->setGeometry(option.rect);
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event) {
    // The editor stays open on its cell: Enter and Esc belong to it, and Tab leaves the grid like
    // in any other control, so none of these may end the edit here.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsKeptByEditor(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

FixedCellHeader::FixedCellHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(1);
    setDefaultSectionSize(orientation == Qt::Horizontal ? CellWidth + GridLineWidth
                                                        : CellHeight + GridLineWidth);
    setSectionsClickable(false);
    setHighlightSections(false);
    setFocusPolicy(Qt::NoFocus);
}

QSize FixedCellHeader::sizeHint() const {
    const QSize hint = QHeaderView::sizeHint();
    return orientation() == Qt::Horizontal ? QSize(hint.width(), CellHeight + GridLineWidth)
                                           : QSize(CellWidth + GridLineWidth, hint.height());
}

void FixedCellHeader::PaintCell(QPainter& painter, const QRect& rect, const QWidget& widget,
                                const QString& text) {
    const QPalette& palette = widget.palette();
    QStyleOption option;
    option.initFrom(&widget);
    const QColor gridColor = QColor::fromRgba(
        static_cast<QRgb>(widget.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &widget)));
    painter.save();
    painter.fillRect(rect, palette.button());
    const QRect cell = rect.adjusted(0, 0, -GridLineWidth, -GridLineWidth);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(cell.topLeft(), cell.topRight());
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomRight());
    painter.setPen(gridColor);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void FixedCellHeader::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    for (int section = 0; section < count(); ++section) {
        const int position = sectionViewportPosition(section);
        const QRect rect = orientation() == Qt::Horizontal
                               ? QRect(position, 0, sectionSize(section), viewport()->height())
                               : QRect(0, position, viewport()->width(), sectionSize(section));
        if (rect.intersects(event->rect())) {
            paintSection(&painter, rect, section);
        }
    }
}

void FixedCellHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) {
        return;
    }
    PaintCell(*painter, rect, *this,
              model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString());
}

BodyTableView::BodyTableView(BodyTableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setHorizontalHeader(new FixedCellHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedCellHeader(Qt::Vertical, this));
    setModel(model);
    setItemDelegate(new CellEditorDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The editors are opened by the view itself, one on the current cell, never by a trigger.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The corner is the header column's header cell.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_ != nullptr) {
        corner_->installEventFilter(this);
    }
    connect(model, &QAbstractItemModel::columnsInserted, this, &BodyTableView::EnsureCurrentCell);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &BodyTableView::EnsureCurrentCell);
    connect(model, &QAbstractItemModel::modelReset, this, &BodyTableView::EnsureCurrentCell);
    EnsureCurrentCell();
}

CellEditor* BodyTableView::CurrentEditor() const {
    return qobject_cast<CellEditor*>(indexWidget(currentIndex()));
}

void BodyTableView::EnsureCurrentCell() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() && model_->columnCount() > 0) {
        setCurrentIndex(model_->index(0, 0));
    } else if (current.isValid() && indexWidget(current) == nullptr) {
        openPersistentEditor(current);
    }
}

void BodyTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QWidget* previousEditor = indexWidget(previous);
    const bool focusInGrid = hasFocus() || (previousEditor != nullptr && previousEditor->hasFocus());
    if (previousEditor != nullptr && previousEditor->hasFocus()) {
        // Keeps the focus in the grid while the editor moves to the new cell.
        setFocus(Qt::OtherFocusReason);
    }
    if (previous.isValid()) {
        closePersistentEditor(previous);
    }
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        openPersistentEditor(current);
        if (CellEditor* editor = CurrentEditor()) {
            // Arriving on a cell selects its text, so typing replaces it.
            editor->selectAll();
            if (focusInGrid) {
                editor->setFocus(Qt::OtherFocusReason);
            }
        }
    }
}

void BodyTableView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    QWidget* editor = indexWidget(currentIndex());
    if (editor != nullptr && !passingFocusBack_) {
        editor->setFocus(event->reason());
    }
}

bool BodyTableView::focusNextPrevChild(bool next) {
    QWidget* editor = indexWidget(currentIndex());
    if (!next && editor != nullptr && editor->hasFocus()) {
        // Shift+Tab in the editor leaves the grid for the control before it, instead of stopping on
        // the grid, which would hand the focus straight back to the editor.
        const QScopedValueRollback passing(passingFocusBack_, true);
        setFocus(Qt::BacktabFocusReason);
        return QTableView::focusNextPrevChild(false);
    }
    return QTableView::focusNextPrevChild(next);
}

bool BodyTableView::eventFilter(QObject* object, QEvent* event) {
    if (object == corner_ && event->type() == QEvent::Paint) {
        QPainter painter(corner_);
        FixedCellHeader::PaintCell(painter, corner_->rect(), *this, model_->CornerText());
        return true;
    }
    return QTableView::eventFilter(object, event);
}

} // namespace nebulor
