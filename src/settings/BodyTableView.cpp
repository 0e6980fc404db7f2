#include "settings/BodyTableView.h"

#include "settings/BodyTableModel.h"
#include "settings/CellEditor.h"
#include "settings/CellEditorDelegate.h"
#include "settings/FixedCellHeader.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace nebulor {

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
