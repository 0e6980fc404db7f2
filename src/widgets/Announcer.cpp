#include "widgets/Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>

namespace nebulor {

namespace {

// Long enough for a reader busy with the focus and other events to come to it.
constexpr std::chrono::seconds AnnouncementLife{30};

class AnnouncementAccessible : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(Announcement* announcement) : QAccessibleObject(announcement) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<const Announcement*>(object())->Text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* AnnouncementAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcement::staticMetaObject.className())) {
        return new AnnouncementAccessible(static_cast<Announcement*>(object));
    }
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* window) : QObject(window) {
    QAccessible::installFactory(AnnouncementAccessibility);
}

void Announcer::Announce(const QString& text) {
    text_ = text;
    // A new notification each time, as a reader sees it: one that caches names reads the new text, and
    // none takes it for the one it has already read. Orca reads a notification when it appears.
    auto* announcement = new Announcement(text, static_cast<QWidget*>(parent()));
    QTimer::singleShot(AnnouncementLife, announcement, &QObject::deleteLater);
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

Announcement::Announcement(QString text, QWidget* window) : QObject(window), text_(std::move(text)) {}

void PresentFocusAgain(QWidget& control) {
    if (!control.hasFocus() || !QAccessible::isActive()) {
        return;
    }
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&control)));
    QAccessibleEvent focus(&control, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace nebulor
