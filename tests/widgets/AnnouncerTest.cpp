// Announcements as a screen reader receives them: each a notification of its own that still answers when
// the reader comes to it, also after the next one has appeared. (Offscreen, Qt sends no accessibility
// events; the end-to-end screen reader test hears them.)

#include "widgets/Announcer.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(AnnouncerTest, AnAnnouncementStillReadsAfterTheNextHasAppeared) {
    QWidget window;
    Announcer announcer(&window);
    const QString texts[] = {QStringLiteral("Prikaz se nadaljuje."),
                             QStringLiteral("Prikaz se je ustavil v koraku 606.")};
    for (const QString& text : texts) {
        announcer.Announce(text);
    }
    EXPECT_EQ(announcer.Text(), texts[1]);

    const QList<Announcement*> announcements = window.findChildren<Announcement*>();
    ASSERT_EQ(announcements.size(), 2);
    QAccessibleInterface* const windowInterface = QAccessible::queryAccessibleInterface(&window);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcements[i]);
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->role(), QAccessible::Notification);
        EXPECT_EQ(notification->text(QAccessible::Name), texts[i]);
        EXPECT_EQ(notification->parent(), windowInterface);
    }
}

} // namespace
} // namespace nebulor
