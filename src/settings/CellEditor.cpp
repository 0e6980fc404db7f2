#include "settings/CellEditor.h"

#include "settings/CellText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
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

void CellEditor::ShowText(const QString& text) {
    holdsCutText_ = false;
    setReadOnly(false);
    setText(text);
}

void CellEditor::ShowCutText(const QString& beginning) {
    holdsCutText_ = true;
    // Read-only, the editor still moves, selects and copies, but edits nothing.
    setReadOnly(true);
    // Typing through an input method replaces the text too, so its events must still come.
    setAttribute(Qt::WA_InputMethodEnabled);
    setText(beginning);
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    if (KeepsKey(event->key())) {
        event->accept();
        return;
    }
    if (holdsCutText_) {
        if (const auto replacement = Replacement(*event)) {
            ReplaceWholeText(*replacement);
            event->accept();
            return;
        }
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

void CellEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (holdsCutText_ && WholeTextSelected() && !event->commitString().isEmpty()) {
        ReplaceWholeText(event->commitString());
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

std::optional<QString> CellEditor::Replacement(const QKeyEvent& event) const {
    if (!WholeTextSelected()) {
        return std::nullopt;
    }
    if (event.matches(QKeySequence::Paste)) {
        return QGuiApplication::clipboard()->text();
    }
    // Only the plain keys: with Ctrl, Backspace and Delete take a word, and letters are commands.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier)) {
        return std::nullopt;
    }
    if (modifiers == Qt::NoModifier && (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)) {
        return QString();
    }
    // As the line editor itself takes typed text; Ctrl with Alt is AltGr on some keyboards.
    if (!event.text().isEmpty() && event.text().front().isPrint()) {
        return event.text();
    }
    return std::nullopt;
}

bool CellEditor::WholeTextSelected() const {
    return hasSelectedText() && selectedText().size() == text().size();
}

void CellEditor::ReplaceWholeText(const QString& text) {
    if (!CellBytes(text)) {
        return;
    }
    ShowText(text);
    emit textEdited(text);
}

} // namespace nebulor
