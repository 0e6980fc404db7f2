#pragma once

#include <QScrollBar>

namespace nebulor {

// The horizontal speed bar. Qt's scroll bars invert their keyboard controls, which turns the Left
// and Right arrows around on a horizontal bar; here Left and Up lower the value, Right and Down raise
// it, Page Up and Page Down move it by a large step, Home and End go to the ends. Qt's styles draw no mark on
// a scroll bar with the keyboard focus; this one draws the focus mark. A screen reader meets
// it as a slider, which is what it is: it scrolls nothing.
class SpeedBar : public QScrollBar {
    Q_OBJECT
public:
    explicit SpeedBar(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nebulor
