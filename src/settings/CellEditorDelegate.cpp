#include "settings/CellEditorDelegate.h"

#include "settings/CellEditor.h"

#include <QKeyEvent>

namespace nebulor {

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
        if (CellEditor::KeepsKey(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace nebulor
