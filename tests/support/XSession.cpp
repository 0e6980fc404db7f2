/*
 * Runs a private Xvfb display for end-to-end tests, starts the program and short X clients under
 * it, and watches the screen by screenshots and window names until a condition holds or a deadline
 * passes. The constructor learns the display number from the server and builds one environment
 * that every later child inherits. Failures throw XSessionFailure with the server's log and the
 * program's output attached. The work directory holds the logs, the screenshot file and the
 * children's settings, and is removed with the session.
 */
#include "XSession.h"

#include "ChildProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace nebulor {

namespace {

// Marked noreturn so that callers need no return or else after a failure.
[[noreturn]] void Fail(const QString& text) {
    throw XSessionFailure(text.toStdString());
}

// 1500 ms gives "1.5 s".
QString Seconds(std::chrono::milliseconds limit) {
    return QString::number(limit.count() / 1000.0) + " s";
}

QString Status(QProcess& process) {
    // A process that never started has no exit to report, so that case is checked first.
    if (process.error() == QProcess::FailedToStart) {
        return "could not be started: " + process.errorString();
    }
    if (Running(process)) {
        return "running";
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        return QString("killed by signal %1").arg(process.exitCode());
    }
    return QString("exit status %1").arg(process.exitCode());
}

// A process's output set off under a heading, so that silence shows too.
QString Said(const QString& who, const QString& output) {
    return "\n" + who + " said:\n" + (output.isEmpty() ? QString("(nothing)\n") : output);
}

// Ours, less anything that would change the program's platform, scale, style or desktop theme.
QProcessEnvironment EnvironmentFor(int display) {
    // Removing the QT_ variables and the desktop names keeps the user's own Qt and desktop setup
    // out of the test, then DISPLAY and the platform are set explicitly; display 3 gives
    // DISPLAY=":3".
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList dropped = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"};
    for (const QString& name : environment.keys()) {
        if (name.startsWith("QT_") || dropped.contains(name)) {
            environment.remove(name);
        }
    }
    environment.insert("DISPLAY", QString(":%1").arg(display));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

} // namespace

XSession::XSession() : work_(QDir::tempPath() + "/nebulor-x-session-XXXXXX") {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        // A separate exception type, so tests can tell a machine without Xvfb from a session that
        // went wrong.
        throw XServerMissing(
            "Xvfb is not installed, so no X server can be started (scripts/setup.sh installs it)");
    }
    if (!work_.isValid()) {
        Fail("cannot make a temporary directory: " + work_.errorString());
    }
    // Xvfb writes the display number to standard output once it accepts clients. A black root window
    // makes the program's white client area stand out.
    server_.setStandardErrorFile(work_.filePath("xvfb.log"));
    DieWithParent(server_);
    // -displayfd 1 has Xvfb choose a free display and write its number to its standard output,
    // which is read below.
    server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-dpi", "96", "-br", "-nolisten",
                         "tcp", "-noreset"});
    const QDeadlineTimer limit(std::chrono::seconds(15));
    // Waits until a whole line has arrived or the 15 s run out; waitForReadyRead returns false
    // once the time is up, which ends the loop.
    while (!server_.canReadLine() && server_.waitForReadyRead(int(limit.remainingTime()))) {
    }
    bool isNumber = false;
    // With no line, isNumber stays false, so a missing number and an unreadable one fail alike.
    const int display = server_.canReadLine() ? server_.readLine().trimmed().toInt(&isNumber) : 0;
    if (!isNumber) {
        // The status is taken before End, so the message tells how the server stood, not how it
        // was stopped.
        const QString status = Status(server_);
        End(server_);
        Fail("Xvfb did not report a display (" + status + ")." + Said("Xvfb", ServerLog()));
    }
    environment_ = EnvironmentFor(display);
    // The program's settings (Qt's file dialogs keep their places there) stay with the session.
    environment_.insert("XDG_CONFIG_HOME", work_.path() + "/config");
}

XSession::~XSession() {
    if (program_) {
        // The program is a client of the server, so it is ended first.
        End(*program_);
    }
    End(server_);
}

void XSession::StartProgram(const QString& path, const QStringList& arguments,
                            const QProcessEnvironment& extra) {
    if (program_) {
        // A second start replaces the first program, which is ended rather than left running.
        End(*program_);
    }
    program_.emplace();
    QProcessEnvironment environment = environment_;
    // Entries in extra replace those of the same name in the session's environment.
    environment.insert(extra);
    program_->setProcessEnvironment(environment);
    program_->setProcessChannelMode(QProcess::MergedChannels);
    // The log is truncated on each start, so it holds only the current program's output.
    program_->setStandardOutputFile(work_.filePath("program.log"));
    // Standard input is empty, so the program never waits for input.
    program_->setStandardInputFile(QProcess::nullDevice());
    DieWithParent(*program_);
    program_->start(path, arguments);
    if (!program_->waitForStarted()) {
        Fail(path + " " + Status(*program_));
    }
}

bool XSession::ProgramRunning() {
    return program_ && Running(*program_);
}

QString XSession::ProgramStatus() {
    return program_ ? Status(*program_) : QString("not started");
}

QString XSession::ProgramOutput() const {
    return ReadText(work_.filePath("program.log"));
}

QString XSession::ServerLog() const {
    return ReadText(work_.filePath("xvfb.log"));
}

QImage XSession::Screenshot() {
    const QString file = work_.filePath("screen.png");
    // Removing the old file keeps an earlier screenshot from being read if import writes nothing.
    QFile::remove(file);
    RunClient("import", {"-window", "root", "png:" + file});
    const QImage image(file, "PNG");
    if (image.isNull()) {
        Fail("import left no readable screenshot");
    }
    // RGB32 gives every screenshot one format, so pixel values such as 0xFFFFFFFF compare
    // directly.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage XSession::WaitForScreen(const QString& awaited, const std::function<bool(const QImage&)>& ready,
                               std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (true) {
        // A program that has ended fails at once, instead of only when the deadline passes.
        if (program_ && !Running(*program_)) {
            Fail("the program ended before " + awaited + " appeared." + Outputs());
        }
        const QImage screen = Screenshot();
        if (ready(screen)) {
            return screen;
        }
        // The deadline is checked after a screenshot, so at least one shot is tested even with a
        // zero limit.
        if (deadline.hasExpired()) {
            Fail(awaited + " did not appear within " + Seconds(limit) + "." + Outputs());
        }
        QThread::msleep(200);
    }
}

QStringList XSession::VisibleWindowNames() {
    // xdotool ends with status 1 when no window matches.
    return RunClient("xdotool", {"search", "--onlyvisible", "--class", "", "getwindowname", "%@"},
                     std::chrono::seconds(10), {1})
        .split('\n', Qt::SkipEmptyParts);
}

QStringList XSession::WaitForWindows(const QString& awaited,
                                     const std::function<bool(const QStringList&)>& ready,
                                     std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (true) {
        const QStringList names = VisibleWindowNames();
        if (ready(names)) {
            return names;
        }
        if (deadline.hasExpired()) {
            Fail(awaited + " did not appear within " + Seconds(limit) +
                 "; the windows were: " + names.join(", ") + "." + Outputs());
        }
        QThread::msleep(100);
    }
}

QString XSession::RunClient(const QString& name, const QStringList& arguments,
                            std::chrono::milliseconds limit, const QList<int>& allowed,
                            const QProcessEnvironment& extra) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        Fail(name + " is not on PATH");
    }
    QProcess client;
    QProcessEnvironment environment = environment_;
    environment.insert(extra);
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    DieWithParent(client);
    client.start(path, arguments);
    if (!client.waitForStarted()) {
        Fail(name + " " + Status(client));
    }
    if (!client.waitForFinished(int(limit.count()))) {
        // The client is ended before throwing, so it does not outlive the failed call.
        End(client);
        Fail(name + " did not finish within " + Seconds(limit));
    }
    const QString output = QString::fromLocal8Bit(client.readAll());
    // A crash fails even when its code is allowed; with allowed {1}, xdotool's status 1 returns
    // its output.
    if (client.exitStatus() != QProcess::NormalExit ||
        (client.exitCode() != 0 && !allowed.contains(client.exitCode()))) {
        Fail(name + " failed (" + Status(client) + ")." + Said(name, output));
    }
    return output;
}

QString XSession::Outputs() {
    QString text;
    if (program_) {
        // The heading names the program's file and its state, for example "(exit status 1)".
        text =
            Said(QFileInfo(program_->program()).fileName() + " (" + Status(*program_) + ")", ProgramOutput());
    }
    return text + Said("Xvfb", ServerLog());
}

} // namespace nebulor
