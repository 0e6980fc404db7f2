/*
 * Starts a private dbus-daemon session bus, reads its address from the daemon's standard output,
 * then starts the AT-SPI bus launcher on that bus and polls it with dbus-send until it answers. A
 * single 15-second deadline covers both stages. Any failure stops whatever was already started
 * before throwing. The destructor stops the launcher before the session bus. Variables() gives
 * test processes the private bus address.
 */
#include "AccessibilityBus.h"

#include "ChildProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace nebulor {

namespace {

// Debian's place for it; it is not on PATH.
const char* const Launcher = "/usr/libexec/at-spi-bus-launcher";

} // namespace

AccessibilityBus::AccessibilityBus() : work_(QDir::tempPath() + "/nebulor-a11y-bus-XXXXXX") {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    const QString send = QStandardPaths::findExecutable("dbus-send");
    if (daemon.isEmpty() || send.isEmpty() || !QFileInfo(Launcher).isExecutable()) {
        throw AccessibilityBusMissing(
            "dbus-daemon, dbus-send or at-spi2-core's bus launcher is not installed "
            "(scripts/setup.sh installs them)");
    }
    // The tools are checked first, so a machine without them reports AccessibilityBusMissing
    // rather than a failure.
    if (!work_.isValid()) {
        throw AccessibilityBusFailure("cannot make a temporary directory: " +
                                      work_.errorString().toStdString());
    }
    session_.setStandardErrorFile(work_.filePath("session.log"));
    DieWithParent(session_);
    // --print-address=1 writes the bus address as one line to file descriptor 1, which stays piped
    // to us.
    session_.start(daemon, {"--session", "--nofork", "--print-address=1"});
    const QDeadlineTimer limit(std::chrono::seconds(15));
    // Waits until a whole line has arrived, or until the deadline ends the waiting.
    while (!session_.canReadLine() && session_.waitForReadyRead(int(limit.remainingTime()))) {
    }
    address_ = QString::fromLocal8Bit(session_.readLine()).trimmed();
    if (address_.isEmpty()) {
        End(session_);
        throw AccessibilityBusFailure("dbus-daemon reported no address:\n" +
                                      ReadText(work_.filePath("session.log")).toStdString());
    }

    launcher_.setProcessEnvironment(Environment());
    launcher_.setProcessChannelMode(QProcess::MergedChannels);
    launcher_.setStandardOutputFile(work_.filePath("launcher.log"));
    DieWithParent(launcher_);
    launcher_.start(Launcher, {"--launch-immediately"});
    // Ready once it answers for the accessibility bus's address on the session bus.
    while (true) {
        QProcess ask;
        ask.setProcessEnvironment(Environment());
        ask.start(send, {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                         "org.a11y.Bus.GetAddress"});
        // Each query may wait up to 5 s, so the whole wait can run past the 15-second deadline by
        // about that much.
        if (ask.waitForFinished(5000) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0) {
            return;
        }
        // A launcher that has exited will never answer, so this stops at once rather than waiting
        // out the deadline.
        if (limit.hasExpired() || launcher_.state() == QProcess::NotRunning) {
            End(launcher_);
            End(session_);
            throw AccessibilityBusFailure("the accessibility bus did not start within 15 s:\n" +
                                          ReadText(work_.filePath("launcher.log")).toStdString());
        }
        QThread::msleep(100);
    }
}

AccessibilityBus::~AccessibilityBus() {
    End(launcher_);
    End(session_);
}

QProcessEnvironment AccessibilityBus::Variables() const {
    QProcessEnvironment variables;
    variables.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    variables.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return variables;
}

QProcessEnvironment AccessibilityBus::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    // Inserting after the system environment replaces any inherited DBUS_SESSION_BUS_ADDRESS with
    // the private bus.
    environment.insert(Variables());
    return environment;
}

} // namespace nebulor
