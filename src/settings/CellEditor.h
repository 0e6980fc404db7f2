#pragma once

// The grid's always-open cell editor: how the grid lets the user type into its cells.
//
// Start. The grid keeps one editor open, on its current cell, whenever it has a body column: the first
// body cell becomes current as soon as there is one, and a click or an arrow key moves the editor to
// another cell. Arriving on a cell selects its whole text, so that typing replaces it; on a cell that
// becomes current away from the focus (a body deleted while the focus is on Briši), once the focus comes.
//
// Commit. Every change goes into the store as it is made, so the cells always hold what the user sees,
// also while a cell is still being edited. Moving on, leaving the grid or closing the dialog writes
// nothing more.
//
// Cut texts. The grid shows at most ShownCellLength characters of a cell and keeps its whole text. A
// longer cell reaches the editor as its beginning and "…", and cannot be edited piece by piece, since the
// user would not see what changes: with all of it selected, typing (AltGr included), pasting, deleting or
// an input method replaces the whole text, and nothing else changes it. Text the user types or pastes
// stays in the editor as typed, however long.
//
// Keys. Enter and Esc stay with the editor, so that they never press the dialog's OK and Cancel buttons
// from inside the table. Left and Right move the cursor, and the editor to the neighbouring cell once
// the cursor cannot move further (with nothing selected and no Shift). Up and Down move it to the cell
// above or below, with Shift selecting the cells on the way. Tab and Shift+Tab leave the grid as they
// leave any other control.
//
// Tooltips. A cell whose text does not fit its width shows the text as a tooltip, at most ShownCellLength
// characters of it, as the grid does; over the current cell the editor shows it.
//
// Focus. The grid hands its keyboard focus to the editor, so Tab arrives in the editor, and Shift+Tab
// from the editor passes over the grid to the control before it.

#include <QLineEdit>
#include <QPersistentModelIndex>

#include <optional>

class QHelpEvent;
class QTableView;

namespace nebulor {

class BodyTableModel;

class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    // From now on grid, which shows model, keeps an editor open on its current cell.
    static void KeepOpen(QTableView& grid, BodyTableModel& model);

    CellEditor(BodyTableModel& model, const QModelIndex& cell, QWidget* parent = nullptr);

    // Shows the cell's text, all of it selected. Until then the editor stays empty, so that a screen reader
    // hears it take the focus, and names the cell, before the text arrives.
    void Arrive();
    // Where the cell lies, as a screen reader names the editor: "Telo 2 (Komet), x".
    QString Place() const;
    // Shows what the cell holds: its whole text, or the beginning of a text too long to show. What the
    // editor has just stored itself stays as it is.
    void ShowCell();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Enter, Return and Esc.
    static bool KeepsKey(int key);

    // All of the text selected, now or once the focus comes.
    void SelectWholeText();
    void ShowText(const QString& text);
    void ShowToolTip(const QHelpEvent& event);
    void ShowCutText(const QString& beginning);
    void Store(const QString& text);
    // What a key typed over a cut text puts in its place; nothing when it edits nothing, or when only
    // part of the text is selected.
    std::optional<QString> Replacement(const QKeyEvent& event) const;
    bool WholeTextSelected() const;
    // Takes text for the whole cell, as typing it would; a text the cell cannot hold changes nothing.
    void ReplaceWholeText(const QString& text);

    BodyTableModel& model_;
    QPersistentModelIndex cell_;
    bool arrived_ = false;
    bool selectOnFocus_ = false;
    bool holdsCutText_ = false;
    // While a change goes into the store, which hands it straight back: it is shown already.
    bool storing_ = false;
};

} // namespace nebulor
