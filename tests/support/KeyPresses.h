#pragma once

// Keys as the window system delivers them: to the window that has the keyboard focus.

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace nebulor {

// A key pressed and released in the window that has the keyboard focus, through the window system.
// A window that closes hands the focus on a moment later.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }))
        << "no window has the focus";
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(key), modifiers);
}

inline void Type(const QString& text) {
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, QGuiApplication::focusWindow(), Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

// The window has the keyboard focus: keys go to it. (Qt counts a dialog active as soon as the window it
// belongs to is, before the dialog itself has the focus.)
inline bool HasFocus(const QWidget* window) {
    return QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
}

inline QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QStringLiteral("nothing") : focus->objectName();
}

} // namespace nebulor
