#pragma once

// End-to-end tests of what a screen reader reads: a private D-Bus session with the AT-SPI accessibility bus
// on it, as a desktop session starts them, for a program and a screen-reader client to meet on.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <stdexcept>

namespace nebulor {

// dbus-daemon or at-spi2-core is not installed: such tests cannot run on this machine.
class AccessibilityBusMissing : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AccessibilityBusFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Its processes end when it goes.
class AccessibilityBus {
public:
    // Starts the session bus and the accessibility bus's launcher, and waits until the launcher answers.
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // The variables a process needs to find the buses; Qt's bridge is told to serve them whether or not the
    // desktop asked for a screen reader.
    QProcessEnvironment Variables() const;

private:
    // Ours with those variables, for the bus's own helpers.
    QProcessEnvironment Environment() const;

    QTemporaryDir work_;
    QProcess session_;
    QProcess launcher_;
    QString address_;
};

} // namespace nebulor
