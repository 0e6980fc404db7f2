#pragma once

#include <QStyledItemDelegate>

namespace nebulor {

// Creates CellEditors and writes every change of their text into the store at once. A cell too long
// to show reaches its editor cut, and goes back into the store only once the user has replaced it.
class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // While an editor's change goes into the store, which echoes it straight back.
    mutable bool committing_ = false;
};

} // namespace nebulor
