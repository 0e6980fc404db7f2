#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace nebulor {

// What a command line that has been understood asks for.
struct CommandLineRequest {
    // To open at start-up, as a full path in the file system's bytes: the argument's own, so that a name
    // that is not UTF-8 stays as it is.
    std::optional<std::string> SceneFile;
};

// nebulor [FILE]: a scene file to open at start-up. The whole line is read on the terminal before the window
// system is needed, so --help, --version and a line that is not understood get the same answer with or
// without a display; those answers end the program, as command-line programs do.
class CommandLine {
public:
    // Make it once the Slovenian catalogue is installed: the options' descriptions are translated here.
    CommandLine();

    // Needs a QCoreApplication, not a display. Answers --help, --version and anything not understood, and
    // ends the program; returns otherwise.
    CommandLineRequest Read(int argc, char* argv[]);

private:
    void AnswerVersion() const;
    void RefuseMoreThanOneFile() const;

    QCommandLineParser parser_;
    // Qt's own help option brings --help-all, which would list only a debugger option of Qt's, in English.
    QCommandLineOption help_;
    QCommandLineOption version_;
};

} // namespace nebulor
