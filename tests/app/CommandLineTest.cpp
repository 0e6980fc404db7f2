// The program's answers on a terminal, in Slovenian, with no window system to be had.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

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

} // namespace
