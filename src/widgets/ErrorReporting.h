#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

class QMessageBox;
class QWidget;

namespace nebulor {

// A failure whose box explains it below the message, in the user's words: which cell is wrong and what
// would be right. what() is the message as the box shows it on its first line.
class ExplainedError : public std::runtime_error {
public:
    ExplainedError(const std::exception& error, QString explanation)
        : std::runtime_error(error.what()), explanation_(std::move(explanation)) {}
    const QString& Explanation() const { return explanation_; }

private:
    QString explanation_;
};

// The message with a full stop added when it ends in a character that sorts after ".".
QString ErrorBoxText(const QString& message);

// Qt wraps the box's text only between words and cuts off a word wider than the box, so a long word
// (a long cell quoted in a conversion error) gets a zero-width space after each of its characters: it
// then wraps where a line ends, and the closing quote and the rest of the message always show.
QString WithBreaksInLongWords(const QString& text);

// The executable's file name without directory and without everything from its first "." on, all
// characters after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// The box that reports a failed handler: error icon, one OK button; an ExplainedError's explanation below the
// message.
std::unique_ptr<QMessageBox> CreateErrorBox(const std::exception& error, QWidget* parent);

// Runs one event handler; a failure is shown in the error box and the event loop goes on. No
// exception may cross Qt's event loop, so every handler of the program is entered through here.
template <typename Handler> void Guarded(QWidget* parent, Handler&& handler);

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
