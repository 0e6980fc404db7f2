#pragma once

// The real program run on a terminal without a display, as a user runs it from a shell.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace nebulor {

struct ProgramAnswer {
    int status;     // -1: ended by a signal
    QString output; // standard output
    QString errors; // standard error
    QString Both() const { return output + errors; }
};

// Runs the program with no display and no platform of Qt's asked for, unless `variables` (name, value; an
// empty value removes the variable) say otherwise. `inChild`, when given, runs in the program's process
// before the program itself: between fork and exec, so only what is safe there.
inline ProgramAnswer RunProgram(const QStringList& arguments,
                                const std::vector<std::pair<QString, QString>>& variables = {},
                                const QString& folder = {}, const std::function<void()>& inChild = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    for (const auto& [name, value] : variables) {
        if (value.isEmpty()) {
            environment.remove(name);
        } else {
            environment.insert(name, value);
        }
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    if (!folder.isEmpty()) {
        program.setWorkingDirectory(folder);
    }
    if (inChild) {
        program.setChildProcessModifier(inChild);
    }
    program.start(QStringLiteral(NEBULOR_EXECUTABLE), arguments);
    EXPECT_TRUE(program.waitForFinished(300000));
    // An abort is no answer.
    const int status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    return {status, QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

} // namespace nebulor
