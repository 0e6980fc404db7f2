#pragma once

// Answering a modal window from inside its own event loop, as a user would: the command under test
// shows it with exec() and waits.

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace nebulor {

// Runs answer on the next visible modal window of type Dialog, once it is the active window (typed keys
// reach only that). Fails the test when none opens within about five seconds, and closes a window that
// answer left open, so that a failing test never hangs.
template <typename Dialog> void WhenModalOpens(std::function<void(Dialog&)> answer) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if ((dialog == nullptr || !dialog->isVisible()) && ++*tries < 500) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (dialog == nullptr) {
            ADD_FAILURE() << "the expected modal window did not open";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        answer(*dialog);
        QTimer::singleShot(2000, dialog, [dialog] {
            if (dialog->isVisible()) {
                ADD_FAILURE() << "modal window left open";
                dialog->close();
            }
        });
    });
    poll->start(10);
}

} // namespace nebulor
