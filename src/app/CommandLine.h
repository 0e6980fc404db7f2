#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace nebulor {

// nebulor [FILE]: a scene file to open at start-up. --help, --version and a command line that is not
// understood are answered on the terminal and end the program, as command-line programs do.
class CommandLine {
public:
    CommandLine();

    // Answers --help, --version and more than one file, for which no window system is needed, and returns
    // otherwise. Qt's own options (-platform, ...) are known only once QApplication has taken them out, so
    // a line that does not parse yet waits for SceneFile.
    void AnswerWithoutWindows(const QStringList& arguments);
    // The scene file named, as a full path in the file system's bytes (the argument's own, so that a name
    // that is not UTF-8 stays as it is); answers anything else and ends the program. argv as QApplication
    // left it, without Qt's own options.
    std::optional<std::string> SceneFile(int argc, char* argv[]);

private:
    void RefuseMoreThanOneFile() const;

    QCommandLineParser parser_;
};

} // namespace nebulor
