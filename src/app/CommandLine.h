#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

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
    // The scene file named, as a full path; answers anything else and ends the program.
    std::optional<QString> SceneFile(const QStringList& arguments);

private:
    void RefuseMoreThanOneFile() const;

    QCommandLineParser parser_;
};

} // namespace nebulor
