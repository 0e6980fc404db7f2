#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>

class QMessageBox;
class QWidget;

namespace nebulor {

// Qt wraps the box's text only between words and cuts off a word wider than the box, so a long word
// (a long cell quoted in a conversion error) gets a zero-width space after each of its characters: it
// then wraps where a line ends, and the closing quote and the rest of the message always show.
QString WithBreaksInLongWords(const QString& text);

// The executable's file name without directory and without everything from its first "." on, all
// characters after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// The box that reports a failed handler: error icon, one OK button, the failure's message as ErrorSentence
// gives it.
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
