#pragma once

// Telling a screen reader of a change wherever the keyboard focus is.
//
// Qt 6.4 has no announcement for screen readers, and its AT-SPI bridge tells of a changed name without the
// name, which Orca 43 then cannot speak. What Orca does speak, from any window of the program and whatever
// has the focus, is a notification appearing: "obvestilo" and its text. An Announcer makes such a
// notification, unseen, for every text: one object each, kept a while, since Orca reads a notification
// some time after it appears, and one gone by then is dropped unread (a run continued and halted within
// the same tenth of a second).

#include <QObject>
#include <QString>

class QWidget;

namespace nebulor {

class Announcer : public QObject {
    Q_OBJECT
public:
    // Speaks for window, whose accessible child it is.
    explicit Announcer(QWidget* window);

    void Announce(const QString& text);
    // The last text announced; empty before the first.
    QString Text() const { return text_; }

private:
    QString text_;
};

// One announced text, as a notification of the window that announced it.
class Announcement : public QObject {
    Q_OBJECT
public:
    Announcement(QString text, QWidget* window);
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// A control whose name changed while it has the focus, read out again whole, as when the focus arrives
// ("Nadaljuj gumb"): it is presented as a new accessible object that takes the focus, since a changed name
// alone is dropped (see above). Does nothing to a control without the focus.
void PresentFocusAgain(QWidget& control);

} // namespace nebulor
