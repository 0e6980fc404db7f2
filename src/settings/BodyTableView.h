#pragma once

#include <QTableView>

namespace nebulor {

class BodyTableModel;
class CellEditor;

// The settings dialog's grid over the body table, its header row and column fixed. Its current cell always
// shows an editor (CellEditor says how it behaves).
class BodyTableView : public QTableView {
    Q_OBJECT
public:
    explicit BodyTableView(BodyTableModel* model, QWidget* parent = nullptr);

    BodyTableModel* TableModel() const { return model_; }
    // The editor of the current cell; none while there are no body columns.
    CellEditor* CurrentEditor() const;

protected:
    void updateGeometries() override;

private:
    // Without a body column there is no cell to take the focus, and the grid takes none: Tab passes it by.
    void TakeFocusOnlyWithCells();

    BodyTableModel* model_;
    QWidget* corner_;
};

} // namespace nebulor
