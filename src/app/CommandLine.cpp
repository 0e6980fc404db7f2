#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace nebulor {

namespace {

// Qt's own options, which QGuiApplication, QApplication and the X11 platform take out of the command line
// once the window system starts. Known here, hidden from --help, so that the line can be checked before.
struct QtOption {
    const char* name;
    bool takesValue;
};
// clang-format off
constexpr QtOption QtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true}, {"qwindowtitle", true}, {"title", true},
    {"qwindowicon", true}, {"icon", true}, {"session", true}, {"reverse", false}, {"testability", false},
    {"style", true}, {"stylesheet", true}, {"widgetcount", false}, {"qdevel", false}, {"qdebug", false},
    {"display", true}, {"name", true}, {"visual", true}, {"nograb", false}, {"dograb", false},
};
// clang-format on

} // namespace

CommandLine::CommandLine()
    : help_({QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Prikaže pomoč za možnosti ukazne vrstice.")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Prikaže podatke o različici.")) {
    // Qt's options are written with one dash (-platform), so a single dash starts a long option here too.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(
        QStringLiteral("Nebulor: animacija nebesnih teles pod vplivom medsebojne gravitacije."));
    parser_.addOption(help_);
    parser_.addOption(version_);
    parser_.addPositionalArgument(QStringLiteral("datoteka"),
                                  QStringLiteral("Datoteka s sceno (*.nbl), ki naj se odpre ob zagonu."),
                                  QStringLiteral("[datoteka]"));
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) {
            option.setValueName(QStringLiteral("vrednost"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
}

CommandLineRequest CommandLine::Read(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }
    parser_.process(arguments);
    if (parser_.isSet(help_)) {
        parser_.showHelp(EXIT_SUCCESS);
    }
    if (parser_.isSet(version_)) {
        AnswerVersion();
    }
    RefuseMoreThanOneFile();
    CommandLineRequest request;
    const QStringList files = parser_.positionalArguments();
    if (files.isEmpty()) {
        return request;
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
    request.SceneFile = (file.is_absolute() ? file : std::filesystem::current_path(unknown) / file)
                            .lexically_normal()
                            .string();
    return request;
}

void CommandLine::AnswerVersion() const {
    std::printf("%s %s\n%s", qUtf8Printable(QCoreApplication::applicationName()),
                qUtf8Printable(QCoreApplication::applicationVersion()),
                "Copyright © 2026 razvijalci programa Nebulor\n"
                "Licenca GPLv3+: GNU GPL, različica 3 ali poznejša <https://gnu.org/licenses/gpl.html>.\n"
                "To je prosto programje: smete ga spreminjati in razširjati.\n"
                "NI NOBENEGA JAMSTVA, kolikor to dopušča zakon.\n");
    std::exit(EXIT_SUCCESS);
}

void CommandLine::RefuseMoreThanOneFile() const {
    if (parser_.positionalArguments().size() > 1) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     "Odpreti je mogoče le eno datoteko s sceno.");
        std::exit(EXIT_FAILURE);
    }
}

} // namespace nebulor
