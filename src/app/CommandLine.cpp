#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace nebulor {

CommandLine::CommandLine() {
    parser_.setApplicationDescription(
        QStringLiteral("Nebulor: animacija nebesnih teles pod vplivom medsebojne gravitacije."));
    parser_.addHelpOption();
    parser_.addVersionOption();
    parser_.addPositionalArgument(QStringLiteral("datoteka"),
                                  QStringLiteral("Datoteka s sceno (*.nbl), ki naj se odpre ob zagonu."),
                                  QStringLiteral("[datoteka]"));
}

void CommandLine::AnswerWithoutWindows(const QStringList& arguments) {
    if (parser_.parse(arguments)) {
        parser_.process(arguments);
        RefuseMoreThanOneFile();
    }
}

std::optional<QString> CommandLine::SceneFile(const QStringList& arguments) {
    parser_.process(arguments);
    RefuseMoreThanOneFile();
    const QStringList files = parser_.positionalArguments();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(files.front()).absoluteFilePath();
}

void CommandLine::RefuseMoreThanOneFile() const {
    if (parser_.positionalArguments().size() > 1) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     "Odpreti je mogoče le eno datoteko s sceno.");
        std::exit(EXIT_FAILURE);
    }
}

} // namespace nebulor
