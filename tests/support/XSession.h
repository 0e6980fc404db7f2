#pragma once

// End-to-end tests: a private X server, a program started under it, and screenshots of the screen.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace nebulor {

// Xvfb is not on PATH: such tests cannot run on this machine, which is no fault of the program.
class XServerMissing : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The session went wrong; the text says how, with the output that explains it.
class XSessionFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every process it starts is ended when it goes, whichever way the test leaves.
class XSession {
public:
    // Starts Xvfb on a free display with a black 1024 x 768 x 24 screen at 96 dpi.
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the program under the display, in our environment stripped of anything that would change
    // its platform, scale, style or theme, plus extra.
    void StartProgram(const QString& path, const QStringList& arguments = {},
                      const QProcessEnvironment& extra = {});
    bool ProgramRunning();
    // "running", "exit status 1", "killed by signal 11", ...
    QString ProgramStatus();
    // Standard output and error together, so far.
    QString ProgramOutput() const;

    QImage Screenshot();
    // Takes screenshots until ready holds for one, and returns it; `awaited` names it in the failure.
    QImage WaitForScreen(const QString& awaited, const std::function<bool(const QImage&)>& ready,
                         std::chrono::milliseconds limit = std::chrono::seconds(15));

    // The names of the visible windows of every client, in the server's stacking order.
    QStringList VisibleWindowNames();
    // Reads them until ready holds for them, and returns them; `awaited` names it in the failure.
    QStringList WaitForWindows(const QString& awaited, const std::function<bool(const QStringList&)>& ready,
                               std::chrono::milliseconds limit = std::chrono::seconds(15));

    // Runs a short X client (import, xdotool, ...) against the display to its end, in the session's
    // environment plus extra, and returns its output. Any exit status but 0 or those in allowed fails.
    QString RunClient(const QString& name, const QStringList& arguments,
                      std::chrono::milliseconds limit = std::chrono::seconds(10),
                      const QList<int>& allowed = {}, const QProcessEnvironment& extra = {});

    QString ServerLog() const;

private:
    // What the program and the server said, for a failure's text.
    QString Outputs();

    QTemporaryDir work_;
    QProcess server_;
    QProcessEnvironment environment_;
    std::optional<QProcess> program_;
};

} // namespace nebulor
