#pragma once

#include <QTextBrowser>

namespace nebulor {

// The help viewer: a window of its own that shows the program's HTML help at its top. Esc closes it.
class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads the file and shows it from the top; a file that cannot be read is said so in the window.
    void ShowContents(const QString& helpFile);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace nebulor
