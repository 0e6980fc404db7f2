#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <utility>

class QMessageBox;
class QWidget;

namespace nebulor {

// What the error box shows below a failure's message, in the user's words: which cell is wrong and what
// would be right.
class Explanation {
public:
    explicit Explanation(QString text) : text_(std::move(text)) {}
    virtual ~Explanation() = default;
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// A failure of the given kind that comes with an explanation; caught as its kind, shown with both.
template <typename Error> class Explained : public Error, public Explanation {
public:
    Explained(const Error& error, QString text) : Error(error), Explanation(std::move(text)) {}
};

// Qt wraps the box's text only between words and cuts off a word wider than the box, so a long word
// (a long cell quoted in a conversion error) gets a zero-width space after each of its characters: it
// then wraps where a line ends, and the closing quote and the rest of the message always show.
QString WithBreaksInLongWords(const QString& text);

// The executable's file name without directory and without everything from its first "." on, all
// characters after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// The box that reports a failed handler: error icon, one OK button, the failure's message as ErrorSentence
// gives it; a failure's Explanation below the message.
std::unique_ptr<QMessageBox> CreateErrorBox(const QString& message, QWidget* parent);
std::unique_ptr<QMessageBox> CreateErrorBox(const std::exception& error, QWidget* parent);

// Runs one event handler; a failure is shown in the error box and the event loop goes on. No
// exception may cross Qt's event loop, so every handler of the program is entered through here.
template <typename Handler> void Guarded(QWidget* parent, Handler&& handler);

void ShowError(const QString& message, QWidget* parent);
void ShowError(const std::exception& error, QWidget* parent);

// Connects a signal to a handler of the window, entered through Guarded.
template <typename Window, typename Sender, typename Signal>
void Bind(Window* window, Sender* sender, Signal signal, void (Window::*handler)()) {
    QObject::connect(sender, signal, window,
                     [window, handler] { Guarded(window, [&] { (window->*handler)(); }); });
}

template <typename Handler> void Guarded(QWidget* parent, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(error, parent);
    }
}

} // namespace nebulor
