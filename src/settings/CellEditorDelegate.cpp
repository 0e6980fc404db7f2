#include "settings/CellEditorDelegate.h"

#include "settings/BodyTableModel.h"
#include "settings/CellEditor.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

namespace nebulor {

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                          const QModelIndex& /*index*/) const {
    auto* editor = new CellEditor(parent);
    // Every keystroke reaches the store, so the cells always hold what the user sees.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        const QScopedValueRollback echo(committing_, true);
        emit const_cast<CellEditorDelegate*>(this)->commitData(editor);
    });
    return editor;
}

void CellEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The editor holds what it just gave the store, also when that is too long to show now.
    if (committing_) {
        return;
    }
    auto* cellEditor = static_cast<CellEditor*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (index.data(BodyTableModel::CutTextRole).toBool()) {
        cellEditor->ShowCutText(text);
    } else if (cellEditor->HoldsCutText() || cellEditor->text() != text) {
        // Setting the same text again would move the cursor.
        cellEditor->ShowText(text);
    }
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const auto* cellEditor = static_cast<const CellEditor*>(editor);
    // A cut text is only the beginning of the cell, which the user has not changed.
    if (!cellEditor->HoldsCutText()) {
        model->setData(index, cellEditor->text(), Qt::EditRole);
    }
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
        if (CellEditor::KeepsKey(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace nebulor
