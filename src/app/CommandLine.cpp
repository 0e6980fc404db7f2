#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

std::optional<std::string> CommandLine::SceneFile(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }
    parser_.process(arguments);
    RefuseMoreThanOneFile();
    const QStringList files = parser_.positionalArguments();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    // The decoded text loses bytes that are not UTF-8; the argument it came from has them.
    std::filesystem::path file;
    for (int i = argc - 1; i > 0; --i) {
        if (arguments[i] == files.front()) {
            file = argv[i];
            break;
        }
    }
    std::error_code unknown;
    return (file.is_absolute() ? file : std::filesystem::current_path(unknown) / file)
        .lexically_normal()
        .string();
}

void CommandLine::RefuseMoreThanOneFile() const {
    if (parser_.positionalArguments().size() > 1) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     "Odpreti je mogoče le eno datoteko s sceno.");
        std::exit(EXIT_FAILURE);
    }
}

} // namespace nebulor
