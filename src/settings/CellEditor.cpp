#include "settings/CellEditor.h"

#include "settings/BodyTableModel.h"
#include "settings/CellText.h"
#include "widgets/FocusMark.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QValidator>

#include <limits>
#include <utility>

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

// The grid's part: it makes the editors, as Qt's views expect of a delegate, and moves one with the
// current cell.
class AlwaysOpenEditor : public QStyledItemDelegate {
public:
    AlwaysOpenEditor(QTableView& grid, BodyTableModel& model)
        : QStyledItemDelegate(&grid), grid_(grid), model_(model) {
        grid.setItemDelegate(this);
        // Only this delegate opens and closes the editor, never one of Qt's triggers.
        grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid.setTabKeyNavigation(false);
        connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, &AlwaysOpenEditor::Move);
        connect(&model, &QAbstractItemModel::columnsInserted, this, &AlwaysOpenEditor::EnsureCurrentCell);
        connect(&model, &QAbstractItemModel::columnsRemoved, this, &AlwaysOpenEditor::EnsureCurrentCell);
        connect(&model, &QAbstractItemModel::modelReset, this, &AlwaysOpenEditor::EnsureCurrentCell);
        EnsureCurrentCell();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                          const QModelIndex& index) const override {
        return new CellEditor(model_, index, parent);
    }

    void setEditorData(QWidget* editor, const QModelIndex& /*index*/) const override {
        static_cast<CellEditor*>(editor)->ShowCell();
    }

    // The editor has stored every change already.
    void setModelData(QWidget* /*editor*/, QAbstractItemModel* /*model*/,
                      const QModelIndex& /*index*/) const override {}

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& /*index*/) const override {
        editor->setGeometry(option.rect);
    }

    // A cell too narrow for its text shows it whole as a tooltip; one that fits shows none.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        if (sizeHint(option, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), CellToolTip(index.data(Qt::DisplayRole).toString()), view,
                               option.rect);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

protected:
    // Qt's delegates end an edit on Tab, Enter, Esc or a lost focus; this editor never ends.
    bool eventFilter(QObject* /*object*/, QEvent* /*event*/) override { return false; }

private:
    void EnsureCurrentCell() {
        const QModelIndex current = grid_.currentIndex();
        if (!current.isValid() && model_.columnCount() > 0) {
            grid_.setCurrentIndex(model_.index(0, 0));
        } else if (current.isValid() && grid_.indexWidget(current) == nullptr) {
            grid_.openPersistentEditor(current);
            auto* editor = static_cast<CellEditor*>(grid_.indexWidget(current));
            grid_.setFocusProxy(editor);
            editor->Arrive();
        }
    }

    void Move(const QModelIndex& current, const QModelIndex& previous) {
        // The grid has the focus itself, or through the editor it hands it to.
        const bool focusInGrid = grid_.hasFocus();
        CellEditor* editor = nullptr;
        if (current.isValid()) {
            grid_.openPersistentEditor(current);
            editor = qobject_cast<CellEditor*>(grid_.indexWidget(current));
        }
        grid_.setFocusProxy(editor);
        QWidget* focus = editor != nullptr ? static_cast<QWidget*>(editor) : &grid_;
        // Before the editor it comes from closes, or the focus would move on to the next control.
        if (focusInGrid) {
            focus->setFocus(Qt::OtherFocusReason);
        }
        // The text comes after the focus, so that a screen reader says the place and then the text.
        if (editor != nullptr) {
            editor->Arrive();
        }
        if (previous.isValid()) {
            grid_.closePersistentEditor(previous);
        }
    }

    QTableView& grid_;
    BodyTableModel& model_;
};

} // namespace

void CellEditor::KeepOpen(QTableView& grid, BodyTableModel& model) {
    new AlwaysOpenEditor(grid, model);
}

bool CellEditor::KeepsKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

CellEditor::CellEditor(BodyTableModel& model, const QModelIndex& cell, QWidget* parent)
    : QLineEdit(parent), model_(model), cell_(cell) {
    setFrame(false);
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new CellTextValidator(this));
    connect(this, &QLineEdit::textEdited, this, &CellEditor::Store);
}

QString CellEditor::Place() const {
    return cell_.data(Qt::AccessibleDescriptionRole).toString();
}

void CellEditor::Arrive() {
    arrived_ = true;
    ShowCell();
    SelectWholeText();
}

void CellEditor::SelectWholeText() {
    // A screen reader speaks a selection that changes anywhere in a shown window, focus or not ("Sonce
    // izbrano" while the focus is on a button): there, away from the focus, the selection waits for it.
    if (hasFocus() || !window()->isVisible()) {
        selectAll();
    } else {
        selectOnFocus_ = true;
    }
}

void CellEditor::ShowCell() {
    if (storing_ || !arrived_) {
        return;
    }
    const QString text = cell_.data(Qt::EditRole).toString();
    if (cell_.data(BodyTableModel::CutTextRole).toBool()) {
        ShowCutText(text);
    } else if (holdsCutText_ || this->text() != text) {
        // Setting the same text again would move the cursor.
        ShowText(text);
    } else {
        return;
    }
    // Text changed from outside while the user is elsewhere is new to them, as on arrival.
    if (!hasFocus()) {
        SelectWholeText();
    }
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

void CellEditor::Store(const QString& text) {
    const QScopedValueRollback storing(storing_, true);
    model_.setData(cell_, text, Qt::EditRole);
}

bool CellEditor::event(QEvent* event) {
    // Enter and Esc stay here, also when a shortcut of the window would take them.
    if (event->type() == QEvent::ShortcutOverride && KeepsKey(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    // Over the current cell the editor shows the tooltip the cell would.
    if (event->type() == QEvent::ToolTip) {
        ShowToolTip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    // Qt's line editor drops the selection of an editor without the focus when its window becomes active,
    // which a screen reader would speak; the cell keeps what the user left selected.
    if (event->type() == QEvent::WindowActivate && !hasFocus()) {
        return QWidget::event(event); // NOLINT(bugprone-parent-virtual-call)
    }
    return QLineEdit::event(event);
}

void CellEditor::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // The cell has no frame of its own; the focus gets the mark every control has.
    if (hasFocus()) {
        QPainter painter(this);
        PaintFocusMark(painter, rect(), palette());
    }
}

void CellEditor::focusInEvent(QFocusEvent* event) {
    // A click places the cursor itself.
    if (std::exchange(selectOnFocus_, false) && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
    QLineEdit::focusInEvent(event);
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
    // Qt's line editor drops its selection when the focus leaves; this one keeps it, so that coming back
    // finds the text as it was left, and a screen reader does not hear a selection go from a cell being left.
    QFocusEvent keeping(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QLineEdit::focusOutEvent(&keeping);
    event->setAccepted(keeping.isAccepted());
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
    // An arrow that cannot move the cursor any further goes to the grid, which moves to the neighbouring
    // cell instead.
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

void CellEditor::ShowToolTip(const QHelpEvent& event) {
    // The line editor's own margin, on either side of its text.
    constexpr int TextMargin = 2;
    if (fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * TextMargin) {
        QToolTip::showText(event.globalPos(), CellToolTip(cell_.data(Qt::DisplayRole).toString()), this);
    } else {
        QToolTip::hideText();
    }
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
    Store(text);
}

} // namespace nebulor
