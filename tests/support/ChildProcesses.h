#pragma once

// What the end-to-end tests' helpers do with the processes they start.

#include <QFile>
#include <QProcess>
#include <QString>

#include <signal.h>
#include <sys/prctl.h>

namespace nebulor {

// Should the test die without unwinding (a crash, a CTest timeout), the process dies with it.
inline void DieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

inline bool Running(QProcess& process) {
    // Without an event loop, QProcess learns of an end only while waiting.
    process.waitForFinished(0);
    return process.state() != QProcess::NotRunning;
}

// Politely first, so that a server removes its lock file and socket.
inline void End(QProcess& process) {
    if (!Running(process)) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(-1);
    }
}

// A log a process wrote, or nothing.
inline QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace nebulor
