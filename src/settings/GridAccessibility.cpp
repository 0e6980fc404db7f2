/*
 * Presents the grid and its cell editor to assistive technology through a factory that Qt consults
 * by class name. GridAccessible lays the grid out as a row-major list of children, with the header
 * row and the header column included. Each GridCellAccessible is created lazily by At, registered
 * with Qt's registry and remembered by place in cells_, so repeated queries return the same object
 * until a model change makes Forget drop them all. Cells hold the grid through a QPointer and work
 * out their name, rectangle and state afresh from the model, the headers and the selection on each
 * query. CellEditorAccessible exposes the editor's one line as text with a single attribute run,
 * and sends edits through the editor itself.
 */
#include "settings/GridAccessibility.h"

#include "settings/BodyTableModel.h"
#include "settings/BodyTableView.h"
#include "settings/CellEditor.h"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>
#include <map>
#include <utility>

namespace nebulor {

namespace {

// A place in the grid as the user sees it: row 0 is the header row and column 0 the header column, so the
// model's cell (r, c) lies at (r + 1, c + 1).
struct GridPlace {
    int Row;
    int Column;

    bool IsCorner() const { return Row == 0 && Column == 0; }
    bool IsColumnHeader() const { return Row == 0 && Column > 0; }
    bool IsRowHeader() const { return Row > 0 && Column == 0; }
    bool IsCell() const { return Row > 0 && Column > 0; }
    // The defaulted ordering, by row first and then by column, lets GridPlace serve as the key of
    // the cells_ map.
    auto operator<=>(const GridPlace&) const = default;
};

// Adds the header row, so a model with 7 rows gives 8 grid rows.
int GridRows(const BodyTableView& grid) {
    return grid.model()->rowCount() + 1;
}

int GridColumns(const BodyTableView& grid) {
    return grid.model()->columnCount() + 1;
}

// A body cell, a header cell or the corner. It has no QObject of its own, so Qt knows it only by
// the id that At registers.
class GridCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
public:
    GridCellAccessible(BodyTableView* grid, GridPlace place) : grid_(grid), place_(place) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only body cells answer as table cells. Every place offers the action interface, but only
        // a body cell lists an action in it.
        if (type == QAccessible::TableCellInterface && place_.IsCell()) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    bool isValid() const override {
        // Checks the place against the current counts, so a cell whose column was removed by
        // Delete reports itself invalid.
        return grid_ != nullptr && place_.Row < GridRows(*grid_) && place_.Column < GridColumns(*grid_);
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ != nullptr ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    // The grid's own accessible interface, which is a GridAccessible once the factory is
    // installed.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        const QAbstractItemModel& model = *grid_->model();
        if (kind == QAccessible::Name) {
            if (place_.IsCorner()) {
                return BodyTableModel::CornerName();
            }
            if (place_.IsColumnHeader()) {
                // A header place is one more than the model section it names: place (0, 3) asks
                // for column 2.
                return model.headerData(place_.Column - 1, Qt::Horizontal, Qt::AccessibleTextRole).toString();
            }
            if (place_.IsRowHeader()) {
                return model.headerData(place_.Row - 1, Qt::Vertical, Qt::AccessibleTextRole).toString();
            }
            // A body cell's name is the same DisplayRole text the grid shows.
            return Index().data(Qt::DisplayRole).toString();
        }
        if (kind == QAccessible::Description && place_.IsCell()) {
            return Index().data(Qt::AccessibleDescriptionRole).toString();
        }
        return {};
    }

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QHeaderView& top = *grid_->horizontalHeader();
        const QHeaderView& side = *grid_->verticalHeader();
        if (place_.IsCorner()) {
            // The corner spans the row header's width and the column header's height where the two
            // meet, mapped to global coordinates.
            return QRect(grid_->mapToGlobal(QPoint(side.x(), top.y())), QSize(side.width(), top.height()));
        }
        if (place_.IsColumnHeader()) {
            // sectionViewportPosition already allows for scrolling, and the viewport's global
            // origin turns the result into screen coordinates.
            const QRect section(top.sectionViewportPosition(place_.Column - 1), 0,
                                top.sectionSize(place_.Column - 1), top.height());
            return section.translated(top.viewport()->mapToGlobal(QPoint(0, 0)));
        }
        if (place_.IsRowHeader()) {
            const QRect section(0, side.sectionViewportPosition(place_.Row - 1), side.width(),
                                side.sectionSize(place_.Row - 1));
            return section.translated(side.viewport()->mapToGlobal(QPoint(0, 0)));
        }
        // visualRect is in viewport coordinates, so it is shifted by the viewport's global origin.
        return grid_->visualRect(Index()).translated(grid_->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override {
        // The corner falls through to ColumnHeader, since it lies in the header row.
        if (place_.IsRowHeader()) {
            return QAccessible::RowHeader;
        }
        return place_.IsCell() ? QAccessible::Cell : QAccessible::ColumnHeader;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect shown(grid_->mapToGlobal(QPoint(0, 0)), grid_->size());
        state.invisible = !grid_->isVisible();
        // A cell scrolled out of the grid's rectangle is still a child, but is marked offscreen.
        state.offscreen = !shown.intersects(rect());
        if (place_.IsCell()) {
            state.focusable = true;
            state.selectable = true;
            state.editable = true;
            state.selected = isSelected();
            // A cell counts as focused only when it is the current index and the grid itself holds
            // the keyboard focus.
            state.focused = grid_->currentIndex() == Index() && grid_->hasFocus();
        }
        return state;
    }

    // QAccessibleTableCellInterface, for the body cells: one row and one column each, with their headers.
    bool isSelected() const override { return isValid() && grid_->selectionModel()->isSelected(Index()); }
    // These two are defined after GridAccessible, because they need its At.
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    // These are model coordinates. They are reached only through the table-cell interface, which
    // body cells alone offer, so they are never negative there.
    int columnIndex() const override { return place_.Column - 1; }
    int rowIndex() const override { return place_.Row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: only body cells take the editor.
    QStringList actionNames() const override {
        // Checking validity means a cell whose column has gone offers no action.
        return place_.IsCell() && isValid() ? QStringList{setFocusAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name == setFocusAction() && place_.IsCell() && isValid()) {
            // The cell is made current before the grid takes the focus, so the focus arrives
            // straight on the chosen cell.
            grid_->setCurrentIndex(Index());
            grid_->setFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

private:
    QModelIndex Index() const { return grid_->model()->index(place_.Row - 1, place_.Column - 1); }

    // The QPointer turns null when the grid is destroyed, and isValid checks for that.
    QPointer<BodyTableView> grid_;
    GridPlace place_;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(BodyTableView* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Unregisters and deletes every cell made so far, together with the grid's own interface.
    ~GridAccessible() override { Forget(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The grid's children are its cells alone: its scroll bar and its editor belong to the cells they serve.
    int childCount() const override { return GridRows(Grid()) * GridColumns(Grid()); }

    QAccessibleInterface* child(int index) const override {
        // Children run row by row. With 3 bodies there are 4 grid columns, so index 9 is place (9
        // / 4, 9 % 4) = (2, 1), the header cell of model row 1.
        const int columns = GridColumns(Grid());
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        return At({index / columns, index % columns});
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only cells already made can be asked about, since At is the only way to obtain one. The
        // result, Row * columns + Column, is the inverse of child.
        for (const auto& [place, id] : cells_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return place.Row * GridColumns(Grid()) + place.Column;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // A linear hit test that creates each cell on its first visit. In row-major order the
        // first cell whose rectangle holds the point wins.
        for (int index = 0; index < childCount(); ++index) {
            QAccessibleInterface* cell = child(index);
            if (cell->rect().contains(x, y)) {
                return cell;
            }
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = Grid().currentIndex();
        // The current index (r, c) maps to place (r + 1, c + 1), but only while the grid has the
        // focus.
        if (!Grid().hasFocus() || !current.isValid()) {
            return nullptr;
        }
        return At({current.row() + 1, current.column() + 1});
    }

    // The grid itself has no actions: its cells take the editor.
    QStringList actionNames() const override { return {}; }

    // QAccessibleTableInterface, over the body cells: rows 0 to 6, one column per body.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Table coordinates are the model's, without the header row and column. Anything outside
        // them gives nullptr.
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
            return nullptr;
        }
        return At({row + 1, column + 1});
    }
    int columnCount() const override { return Grid().model()->columnCount(); }
    int rowCount() const override { return Grid().model()->rowCount(); }
    QString columnDescription(int column) const override {
        return Grid().model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    }
    QString rowDescription(int row) const override {
        return Grid().model()->headerData(row, Qt::Vertical, Qt::AccessibleTextRole).toString();
    }
    int selectedCellCount() const override { return static_cast<int>(SelectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : SelectedIndexes()) {
            cells << At({index.row() + 1, index.column() + 1});
        }
        return cells;
    }
    // Whole rows and columns are never selected: the grid selects cells.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int /*column*/) const override { return false; }
    bool isRowSelected(int /*row*/) const override { return false; }
    bool selectRow(int /*row*/) override { return false; }
    bool selectColumn(int /*column*/) override { return false; }
    bool unselectRow(int /*row*/) override { return false; }
    bool unselectColumn(int /*column*/) override { return false; }

    // Columns come and go with Add and Delete; the cells made so far are made again when asked.
    void modelChange(QAccessibleTableModelChangeEvent* /*event*/) override { Forget(); }

    // Returns the remembered cell for this place, or creates and registers one. It is const
    // because the cache in cells_ is mutable.
    QAccessibleInterface* At(GridPlace place) const {
        const auto known = cells_.find(place);
        if (known != cells_.end()) {
            return QAccessible::accessibleInterface(known->second);
        }
        auto* cell = new GridCellAccessible(&Grid(), place);
        // From here on Qt's registry owns the cell, and the stored id is what Forget later
        // deletes.
        cells_.emplace(place, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    // The factory creates this interface only for a BodyTableView, so the cast matches the widget
    // passed to the constructor.
    BodyTableView& Grid() const { return *static_cast<BodyTableView*>(widget()); }

    QModelIndexList SelectedIndexes() const {
        // Until the grid has a selection model there is nothing selected, and the list stays
        // empty.
        return Grid().selectionModel() != nullptr ? Grid().selectionModel()->selectedIndexes()
                                                  : QModelIndexList{};
    }

    // After this, any request for a place creates a fresh cell, because the pointers handed out
    // earlier have been deleted.
    void Forget() {
        for (const auto& [place, id] : cells_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        cells_.clear();
    }

    // Made when first asked for and kept, so that a screen reader meets the same cell again; owned by Qt's
    // registry of accessible objects, which identifies them by these ids.
    mutable std::map<GridPlace, QAccessible::Id> cells_;
};

// The column header lies in row 0 of the same column. If the parent is not a GridAccessible, the
// list is empty.
QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
    auto* grid = dynamic_cast<GridAccessible*>(parent());
    return grid != nullptr && isValid() ? QList<QAccessibleInterface*>{grid->At({0, place_.Column})}
                                        : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> GridCellAccessible::rowHeaderCells() const {
    auto* grid = dynamic_cast<GridAccessible*>(parent());
    return grid != nullptr && isValid() ? QList<QAccessibleInterface*>{grid->At({place_.Row, 0})}
                                        : QList<QAccessibleInterface*>{};
}

// The cell editor: a line of text named by the cell's place. Qt's own line editor reports every character as
// a run of attributes of its own, empty; Orca reads a line only as far as its runs reach and so drops the
// last character ("Sonc" for Sonce). Here one run covers the whole text.
class CellEditorAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    // The editor is presented as editable text, with its own name and value.
    explicit CellEditorAccessible(CellEditor* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // Named when asked, not set on the editor: a name set tells a screen reader of a change before the editor
    // has the focus.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            // The name is the place of the cell being edited, as the editor reports it.
            return Editor().Place();
        }
        if (kind == QAccessible::Value) {
            return Editor().text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // editable and readOnly always mirror each other, both taken from the editor's read-only
        // flag.
        state.editable = !Editor().isReadOnly();
        state.readOnly = Editor().isReadOnly();
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface, over the editor's one line.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // There is at most one selection, index 0. Any other index, or no selected text, gives the
        // offsets 0 and 0.
        if (selectionIndex == 0 && Editor().hasSelectedText()) {
            *startOffset = Editor().selectionStart();
            *endOffset = Editor().selectionEnd();
        }
    }
    int selectionCount() const override { return Editor().hasSelectedText() ? 1 : 0; }
    // With a single selection, adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Editor().deselect();
        }
    }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override {
        // QLineEdit takes a start and a length, so both ends are clamped first. For a 5-character
        // text, the range 3 to 9 selects from 3 with length 5 - 3 = 2.
        Editor().setSelection(Clamped(startOffset), Clamped(endOffset) - Clamped(startOffset));
    }
    int cursorPosition() const override { return Editor().cursorPosition(); }
    void setCursorPosition(int position) override { Editor().setCursorPosition(Clamped(position)); }
    QString text(int startOffset, int endOffset) const override {
        // Both bounds are clamped into the text. For "Sonce", offsets 1 to 3 give "on".
        return Editor().text().mid(Clamped(startOffset), Clamped(endOffset) - Clamped(startOffset));
    }
    int characterCount() const override { return static_cast<int>(Editor().text().size()); }
    QRect characterRect(int offset) const override {
        // Where the text starts when it is not scrolled, which a cell's short text seldom is.
        const QString text = Editor().text();
        const QFontMetrics metrics = Editor().fontMetrics();
        const QRect contents = Editor().contentsRect();
        // The left edge is the contents' left edge plus the width of the text before the offset.
        const int left = contents.left() + metrics.horizontalAdvance(text.left(Clamped(offset)));
        // At or past the end, a rectangle one pixel wide marks the place after the last character.
        const int width = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 1;
        return QRect(Editor().mapToGlobal(QPoint(left, contents.top())), QSize(width, contents.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        // The global point is mapped into the editor first, because cursorPositionAt works in
        // widget coordinates.
        return Editor().cursorPositionAt(Editor().mapFromGlobal(point));
    }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    // One empty run covers the whole text. For "Sonce" that is offsets 0 to 5, so the last
    // character is included.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // QAccessibleEditableTextInterface: through the editor, as typing would, so that the cell stores it.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (Editor().isReadOnly()) {
            return;
        }
        // Selecting the range first makes insert replace it. An empty range, from insertText,
        // inserts at the offset, and an empty text, from deleteText, removes the range.
        setSelection(0, startOffset, endOffset);
        Editor().insert(text);
    }

private:
    CellEditor& Editor() const { return *static_cast<CellEditor*>(widget()); }
    // Keeps an offset within 0 to characterCount().
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* GridAccessibility(const QString& className, QObject* object) {
    // Comparing against the meta-object's class name makes each static_cast below match the type
    // it names. Any other class gets nullptr, which leaves it to Qt's own interfaces.
    if (className == QLatin1String(BodyTableView::staticMetaObject.className())) {
        return new GridAccessible(static_cast<BodyTableView*>(object));
    }
    if (className == QLatin1String(CellEditor::staticMetaObject.className())) {
        return new CellEditorAccessible(static_cast<CellEditor*>(object));
    }
    return nullptr;
}

} // namespace

void InstallGridAccessibility() {
    QAccessible::installFactory(GridAccessibility);
}

} // namespace nebulor
