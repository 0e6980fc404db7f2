#pragma once

// The real program run on a terminal without a display, as a user runs it from a shell.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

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
// The program's arguments written as the tests write them, one word each.
inline QStringList Arguments(std::initializer_list<std::string> words) {
    QStringList arguments;
    for (const std::string& word : words) {
        arguments << QString::fromStdString(word);
    }
    return arguments;
}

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

// This process's variables but the display and Qt's platform, ended by a null, for execve.
inline std::vector<char*> EnvironmentWithoutDisplay() {
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") &&
            !text.starts_with("QT_QPA_PLATFORM=")) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(nullptr);
    return environment;
}

// The answer of a run whose arguments, output and errors are taken as bytes: names that are not UTF-8 reach
// the program as they stand, which no QString argument can do.
struct ProgramBytesAnswer {
    int status = -1; // -1: ended by a signal
    std::string output;
    std::string errors;
};

// Runs the program in folder with the arguments' very bytes, with no display and no platform of Qt's.
inline ProgramBytesAnswer RunProgramWithBytes(const std::vector<std::string>& arguments,
                                              const std::string& folder) {
    std::vector<std::string> words{NEBULOR_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> environment = EnvironmentWithoutDisplay();
    int output[2];
    int errors[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes for the program";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        if (dup2(output[1], STDOUT_FILENO) < 0 || dup2(errors[1], STDERR_FILENO) < 0 ||
            chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), environment.data());
        _exit(127);
    }
    close(output[1]);
    close(errors[1]);
    ProgramBytesAnswer answer;
    pollfd ends[] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    std::string* read[] = {&answer.output, &answer.errors};
    for (int open = 2; open > 0;) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                read[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

} // namespace nebulor
