#pragma once

#include <QLineEdit>

#include <optional>

namespace nebulor {

// The in-place editor. It keeps Enter and Esc, so they never reach the dialog's OK and Cancel
// buttons while a cell is being edited.
//
// A cell too long to show whole is shown by its beginning and "…", and cannot be edited piece by
// piece, since the user would not see what changes: with all of it selected, typing, pasting or
// deleting replaces the whole text, and nothing else changes it.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);

    // Enter, Return and Esc: the editor keeps them.
    static bool KeepsKey(int key);

    // A cell's whole text, to edit freely.
    void ShowText(const QString& text);
    // The beginning of a cell too long to show, with its "…".
    void ShowCutText(const QString& beginning);
    bool HoldsCutText() const { return holdsCutText_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // What a key typed over a cut text puts in its place; nothing when it edits nothing, or when
    // only part of the text is selected.
    std::optional<QString> Replacement(const QKeyEvent& event) const;
    bool WholeTextSelected() const;
    // Takes text for the whole cell, as typing it would; a text the cell cannot hold changes nothing.
    void ReplaceWholeText(const QString& text);

    bool holdsCutText_ = false;
};

} // namespace nebulor
