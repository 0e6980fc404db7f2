#pragma once

#include <QTableView>

namespace nebulor {

class BodyTableModel;
class CellEditor;

// TabelaGrid: the grid over the body table, its header row and column fixed. Its current cell always
// shows an in-place editor, which takes the keyboard focus whenever the grid has it.
class BodyTableView : public QTableView {
    Q_OBJECT
public:
    explicit BodyTableView(BodyTableModel* model, QWidget* parent = nullptr);

    BodyTableModel* TableModel() const { return model_; }
    // The editor of the current cell; none while there are no body columns.
    CellEditor* CurrentEditor() const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void updateGeometries() override;

private:
    void EnsureCurrentCell();

    BodyTableModel* model_;
    QWidget* corner_;
    bool passingFocusBack_ = false;
};

} // namespace nebulor
