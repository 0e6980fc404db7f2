// The program's answers on a terminal, in Slovenian, with no window system to be had.

#include "app/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Answer {
    int status;
    QString output; // standard output and error together
};

Answer RunProgram(const QStringList& arguments, const QString& platform = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        environment.insert("QT_QPA_PLATFORM", platform);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(NEBULOR_EXECUTABLE, arguments);
    EXPECT_TRUE(program.waitForFinished(30000));
    return {program.exitCode(), QString::fromUtf8(program.readAll())};
}

TEST(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    const Answer version = RunProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, QStringLiteral("nebulor 1.0\n"));

    const Answer help = RunProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* line : {"Uporaba: ", " [možnosti] [datoteka]\n", "Možnosti:\n",
                             "  -h, --help     Prikaže pomoč za možnosti ukazne vrstice.\n",
                             "  -v, --version  Prikaže podatke o različici.\n", "Argumenti:\n",
                             "  datoteka       Datoteka s sceno (*.nbl), ki naj se odpre ob zagonu.\n"}) {
        EXPECT_TRUE(help.output.contains(QString::fromUtf8(line))) << line << " missing in:\n"
                                                                   << help.output.toStdString();
    }
}

TEST(CommandLineTest, ALineNotUnderstoodIsRefused) {
    const Answer twoFiles = RunProgram({"a.nbl", "b.nbl"});
    EXPECT_EQ(twoFiles.status, 1);
    EXPECT_TRUE(
        twoFiles.output.contains(QStringLiteral("nebulor: Odpreti je mogoče le eno datoteko s sceno.\n")))
        << twoFiles.output.toStdString();
    // Qt's own options are taken out first, so an unknown one is told apart only with a platform.
    const Answer unknown = RunProgram({"--hitrost", "-reverse"}, QStringLiteral("offscreen"));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.output.contains(QStringLiteral("nebulor: Neznana možnost »hitrost«.\n")))
        << unknown.output.toStdString();
}

// The file named keeps its bytes, also where they are not UTF-8 (a "č" in Latin-2).
TEST(CommandLineTest, SceneFileKeepsTheBytesOfItsName) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string argument;
        std::string file;
    };
    const Case cases[] = {
        {"/tmp/zvezde-\xE8.nbl", "/tmp/zvezde-\xE8.nbl"},
        {"zvezde-\xE8.nbl", cwd + "/zvezde-\xE8.nbl"},
        {"./a/../\xE8\xE8.nbl", cwd + "/\xE8\xE8.nbl"},
        {"--", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        std::vector<std::string> words = {"nebulor", c.argument};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        const auto file = nebulor::CommandLine().SceneFile(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(file.value_or(""), c.file);
    }
}

} // namespace
