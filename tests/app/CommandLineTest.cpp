// The program's answers on a terminal, in Slovenian, with no window system to be had.

#include "app/CommandLine.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using nebulor::ProgramAnswer;
using nebulor::RunProgram;

TEST(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    const ProgramAnswer version = RunProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.startsWith(QStringLiteral("nebulor 1.0\nCopyright © 2026 ")))
        << version.output.toStdString();
    EXPECT_TRUE(version.output.contains(QStringLiteral("GNU GPL, različica 3 ali poznejša")))
        << version.output.toStdString();

    const ProgramAnswer help = RunProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each fragment is checked on its own with contains, so the help may order them freely. The
    // short entries such as "  --elements  " pin only the option's name and the column where it
    // starts, which leaves its description free to change.
    for (const char* line :
         {"Uporaba: ", " [možnosti] [datoteka]\n", "Možnosti:\n",
          "  -h, --help               Prikaže pomoč za možnosti ukazne vrstice.\n",
          "  -v, --version            Prikaže podatke o različici.\n",
          "  --trajectory <datoteka>  Zapiše tabelo gibanja (CSV) v datoteko.\n",
          "  --quantities <datoteka>  Zapiše tabelo količin sistema (CSV) v datoteko.\n", "  --elements  ",
          "  --picture <datoteka>     Zapiše sliko risalne površine (PNG) v datoteko.\n", "  --steps <N>  ",
          "  --video <datoteka>       Zapiše video gibanja (MP4, WebM ali GIF) v datoteko.\n",
          "  --every <K>  ", "  --fps <F>  ", "  --layout <razporeditev>  ", "  --trails  ",
          "  --size <ŠxV>  ", "Argumenti:\n",
          "  datoteka                 Datoteka s sceno (*.nbl), ki naj se odpre ob zagonu.\n",
          // The runs without a window, with examples, and the window's menu that does the same.
          "\n  nebulor --trajectory IZHOD.csv --steps N [--every K] [--layout wide] [--elements] SCENA.nbl\n",
          "\n  nebulor --quantities IZHOD.csv --steps N [--every K] SCENA.nbl\n",
          "\n  nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n",
          "\n  nebulor --video IZHOD.mp4 --steps N [--every K] [--fps F] [--size ŠxV] SCENA.nbl\n",
          "Datoteka → Izvozi: Tabela (CSV)…, Slika (PNG)… in Video…",
          "\n  nebulor --trajectory tir.csv --steps 100000 --every 100 \\\n"
          "      /usr/share/nebulor/scenes/obroci.nbl\n",
          "\n  nebulor --picture orbite.png --steps 100000 --trails --size 1000x800 \\\n"
          "      /usr/share/nebulor/scenes/obroci.nbl\n",
          "\n  nebulor --video obroci.mp4 --steps 30000 --size 1280x720 \\\n"
          "      /usr/share/nebulor/scenes/obroci.nbl\n",
          "\n  nebulor --video osmica.mp4 --steps 4000 --view trails,names --fit \\\n"
          "      /usr/share/nebulor/scenes/osmica.nbl\n",
          "\n  nebulor --video IZHOD.mp4 --steps N [--every K] [--fps F] [--size ŠxV] --view IZBIRE [--fit] "
          "SCENA.nbl\n",
          "\n  nebulor --quantities energija.csv --trajectory planeti.csv --elements \\\n"
          "      --steps 20000 --every 100 /usr/share/nebulor/scenes/soncni-sistem.nbl\n"}) {
        // On a failure this prints the missing fragment and then the whole help text, so a shifted
        // column or a reworded line shows at once.
        EXPECT_TRUE(help.output.contains(QString::fromUtf8(line))) << line << " missing in:\n"
                                                                   << help.output.toStdString();
    }
    // Qt's --help-all would add only a debugger option of its own, in English.
    EXPECT_FALSE(help.output.contains(QStringLiteral("help-all"))) << help.output.toStdString();
}

// Every answer comes before the window system is needed: no display, no platform asked for. Each is followed
// by the ways to use the program.
TEST(CommandLineTest, ALineNotUnderstoodIsRefusedWithoutADisplay) {
    // Each case pairs a command line with the one complaint line that must appear on standard
    // error.
    struct Case {
        QStringList arguments;
        const char* answer;
    };
    // The cases cover two scene files and unknown options in double-dash and single-dash form,
    // including one placed before a scene file. They also cover Qt's option list leaving
    // "--help-all" unknown, a Qt option given without its value, and options of the windowless
    // runs given with only a scene file.
    const Case cases[] = {
        {{"a.nbl", "b.nbl"}, "nebulor: Odpreti je mogoče le eno datoteko s sceno.\n"},
        {{"--bogus"}, "nebulor: Neznana možnost »bogus«.\n"},
        {{"--help-all"}, "nebulor: Neznana možnost »help-all«.\n"},
        {{"-bogus", "a.nbl"}, "nebulor: Neznana možnost »bogus«.\n"},
        // Qt's own options are known, so what follows them is still read.
        {{"-platform", "xcb", "-reverse", "--hitrost"}, "nebulor: Neznana možnost »hitrost«.\n"},
        {{"-style"}, "nebulor: Za »-style« manjka vrednost.\n"},
        {{"--steps", "5", "a.nbl"},
         "nebulor: --steps velja le za tek brez okna (--trajectory, --quantities, --picture ali --video).\n"},
        {{"--fps", "5", "a.nbl"},
         "nebulor: --fps velja le za tek brez okna (--trajectory, --quantities, --picture ali --video).\n"},
        {{"--elements", "a.nbl"},
         "nebulor: --elements velja le za tek brez okna (--trajectory, --quantities, --picture ali "
         "--video).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramAnswer answer = RunProgram(c.arguments);
        // Every refusal must end with status 1. The usage block is compared as one exact string,
        // so its lines must keep their order and the nine-space indent that lines them up under
        // "Uporaba: ", which is nine characters long.
        EXPECT_EQ(answer.status, 1);
        EXPECT_TRUE(answer.errors.contains(QString::fromUtf8(c.answer))) << answer.Both().toStdString();
        EXPECT_TRUE(answer.errors.contains(QStringLiteral(
            "Uporaba: nebulor [datoteka]\n"
            "         nebulor --trajectory IZHOD.csv --steps N [--every K] [--layout wide] [--elements] "
            "SCENA.nbl\n"
            "         nebulor --quantities IZHOD.csv --steps N [--every K] SCENA.nbl\n"
            "         nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n"
            "         nebulor --video IZHOD.mp4 --steps N [--every K] [--fps F] [--size ŠxV] SCENA.nbl\n"
            "Več pove »nebulor --help«.\n")))
            << answer.Both().toStdString();
    }
}

TEST(CommandLineTest, QtOptionsAreKnownBeforeTheWindowSystemStarts) {
    // Qt's options come in single-dash, double-dash and "--name=value" forms. They must be taken
    // up without complaint so that --version is still answered.
    const ProgramAnswer version =
        RunProgram({"-platform", "offscreen", "--style=fusion", "-reverse", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.startsWith(QStringLiteral("nebulor 1.0\n"))) << version.output.toStdString();
}

TEST(CommandLineTest, NoDisplayIsSaidInSlovenianNotAborted) {
    // An empty line and a line naming "scena.nbl" both want the window. The test never creates
    // that file, yet the expected complaint is the one about the missing display, given with
    // status 1.
    for (const QStringList& arguments : {QStringList{}, QStringList{"scena.nbl"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramAnswer answer = RunProgram(arguments);
        EXPECT_EQ(answer.status, 1);
        EXPECT_TRUE(answer.errors.contains(
            QStringLiteral("nebulor: Okna ni mogoče odpreti, ker ni povezave z zaslonom.")))
            << answer.Both().toStdString();
    }
}

// The file named keeps its bytes, also where they are not UTF-8 (a "č" in Latin-2).
TEST(CommandLineTest, SceneFileKeepsTheBytesOfItsName) {
    // Relative names are expected back as absolute paths under the working directory, so the
    // expected values are built from it.
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string argument;
        std::string file;
    };
    // An absolute name comes back as given, and a relative one gets the working directory in
    // front. "./a/../" is dropped even though the test never creates a folder a. A lone "--"
    // leaves no scene file set, which compares here as the empty string.
    const Case cases[] = {
        {"/tmp/zvezde-\xE8.nbl", "/tmp/zvezde-\xE8.nbl"},
        {"zvezde-\xE8.nbl", cwd + "/zvezde-\xE8.nbl"},
        {"./a/../\xE8\xE8.nbl", cwd + "/\xE8\xE8.nbl"},
        {"--", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // argv is built by hand so the raw bytes reach Read untouched. The first word stands for
        // the program's name. The pointers point into words, so words must outlive the call.
        std::vector<std::string> words = {"nebulor", c.argument};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        // Read is called inside the test process rather than through RunProgram.
        const auto request = nebulor::CommandLine().Read(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(request.SceneFile.value_or(""), c.file);
    }
}

// Every name of a run without a window keeps its bytes, also where two names that are not UTF-8 (a "č" and
// an "é" of Latin-2) would decode alike: each file is the one named, never another argument's.
TEST(CommandLineTest, TheRunsFilesKeepTheBytesOfTheirNames) {
    // Each case gives the arguments after the program's name, then the scene, table and picture
    // names expected back, all compared byte for byte.
    struct Case {
        std::vector<std::string> arguments;
        std::string scene;
        std::string table;   // empty: none asked for
        std::string picture; // empty: none asked for
    };
    // The cases mix the separate and "=" forms and put the scene before or after the options.
    // Names in one case differ only in a single non-UTF-8 byte, so any mix-up between them shows
    // as a wrong file. One run asks for a picture and a table together, with --steps=3.
    const Case cases[] = {
        {{"--trajectory", "a\xE8", "--steps", "3", "a\xE9"}, "a\xE9", "a\xE8", ""},
        {{"--trajectory=a\xE8", "--steps", "3", "a\xE9"}, "a\xE9", "a\xE8", ""},
        {{"--picture", "a\xE9", "--steps", "3", "a\xE8"}, "a\xE8", "", "a\xE9"},
        {{"a\xE9", "--picture=\xE8.png", "--trajectory", "\xE9.csv", "--steps=3"},
         "a\xE9",
         "\xE9.csv",
         "\xE8.png"},
        {{"--trajectory", "x\xFF", "--steps", "3", "x\xFE"}, "x\xFE", "x\xFF", ""},
        // UTF-8 and stray bytes in one name, and a sequence cut short.
        {{"--picture", "\xC4\x8D\xE8.png", "--steps", "3", "\xC4"}, "\xC4", "", "\xC4\x8D\xE8.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"nebulor"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        // The joined line serves only the trace message, where bytes that are not UTF-8 may print
        // oddly.
        std::string line;
        for (const std::string& word : words) {
            line += word + ' ';
        }
        SCOPED_TRACE(line);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        const auto request = nebulor::CommandLine().Read(static_cast<int>(argv.size()), argv.data());
        // ASSERT ends this case at once, because the lines below dereference Export.
        ASSERT_TRUE(request.Export.has_value());
        EXPECT_EQ(request.Export->SceneFile, c.scene);
        // A run that asked for no table or no picture must leave that optional empty. value_or("")
        // makes it compare equal to the empty expected name.
        EXPECT_EQ(request.Export->TrajectoryFile.value_or(""), c.table);
        EXPECT_EQ(request.Export->PictureFile.value_or(""), c.picture);
    }
}

} // namespace
