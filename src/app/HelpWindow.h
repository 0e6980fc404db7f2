#pragma once

#include <QAccessible>
#include <QTextBrowser>

namespace nebulor {

// The help viewer: a window of its own that shows the program's HTML help at its top. Esc closes it. A
// screen reader reads it line by line as shown, and hears each link that Tab reaches.
class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr QSize PreferredSize{640, 560};

    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Loads the file and shows it from the top; a file that cannot be read is said so in the window. The
    // first time, the window is placed to fit the screen.
    void ShowContents(const QString& helpFile);

    // Where the window goes on a screen with the given free area, whose frame adds the given margins: its
    // preferred size, or less where the screen is smaller, in the screen's bottom right corner.
    static QRect PlaceOnScreen(const QRect& available, const QMargins& frame);

    // The link that Tab has selected, as a screen reader meets it; none when the selection is no such link.
    QAccessibleInterface* FocusedLink() const;
    // Follows the link at the document position, as Enter does, and puts the caret at its target.
    void FollowLink(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void MoveCaretToAnchor(const QString& name);
    void PresentLink(int start, int end);
    void ForgetLink();

    bool placed_ = false;
    QAccessible::Id linkId_ = 0;
};

} // namespace nebulor
