#include "settings/CellEditor.h"

#include "settings/CellText.h"

#include <QKeyEvent>
#include <QValidator>

#include <limits>

namespace nebulor {

namespace {

// Refuses any edit that would leave text CellBytes cannot encode; length is no limit.
class CellTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override {
        return CellBytes(input) ? Acceptable : Invalid;
    }
};

} // namespace

bool CellEditor::KeepsKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new CellTextValidator(this));
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    if (KeepsKey(event->key())) {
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

} // namespace nebulor
