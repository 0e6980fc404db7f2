#pragma once

#include <QLineEdit>

namespace nebulor {

// The in-place editor. It keeps Enter and Esc, so they never reach the dialog's OK and Cancel
// buttons while a cell is being edited.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);

    // Enter, Return and Esc: the editor keeps them.
    static bool KeepsKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace nebulor
