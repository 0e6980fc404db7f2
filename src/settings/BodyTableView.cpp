#include "settings/BodyTableView.h"

#include "settings/BodyTableModel.h"
#include "settings/CellEditor.h"
#include "settings/CellEditorDelegate.h"
#include "settings/FixedCellHeader.h"

#include <QFocusEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace nebulor {

namespace {

// The header column's own header cell, in the grid's top-left corner.
class CornerCell : public QWidget {
public:
    CornerCell(const BodyTableModel& model, QWidget* parent) : QWidget(parent), model_(model) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        FixedCellHeader::PaintCell(painter, rect(), *this, model_.CornerText());
    }

private:
    const BodyTableModel& model_;
};

} // namespace

BodyTableView::BodyTableView(BodyTableModel* model, QWidget* parent)
    : QTableView(parent), model_(model), corner_(new CornerCell(*model, this)) {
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
    // Qt's corner button would select the whole table; the corner is the header column's header cell.
    setCornerButtonEnabled(false);
    connect(model, &QAbstractItemModel::headerDataChanged, corner_, qOverload<>(&QWidget::update));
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

void BodyTableView::updateGeometries() {
    QTableView::updateGeometries();
    // Over the corner button, which Qt places where the two headers meet.
    corner_->setGeometry(verticalHeader()->x(), horizontalHeader()->y(), verticalHeader()->width(),
                         horizontalHeader()->height());
}

} // namespace nebulor
