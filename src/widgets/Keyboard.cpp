/*
 * Two keyboard aids. One event filter, installed on a button, clicks it on an unmodified Return or
 * Enter and consumes the key. The other part flags the newly focused window's top-level widgets
 * with WA_KeyboardFocusChange, so styles draw the focus mark, then repaints the focused widget.
 */
#include "widgets/Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace nebulor {

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ignoring KeypadModifier lets the keypad's Enter count, while Shift, Ctrl or Alt with
        // Enter are left to others.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        static_cast<QAbstractButton*>(watched)->click();
        // Consuming the key keeps the window or dialog from acting on the same Enter.
        return true;
    }
};

void MarkFocusIn(QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (window != nullptr && widget->windowHandle() == window) {
            widget->setAttribute(Qt::WA_KeyboardFocusChange);
        }
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->update();
    }
}

} // namespace

void MarkKeyboardFocusInEveryWindow() {
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &MarkFocusIn);
    // This covers the window that already has the focus when the connection is made.
    MarkFocusIn(QGuiApplication::focusWindow());
}

void PressOnEnter(QAbstractButton& button) {
    button.installEventFilter(new EnterPresses(&button));
}

} // namespace nebulor
