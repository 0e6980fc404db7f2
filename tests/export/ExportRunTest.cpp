// Runs without a window, through the real program on a terminal without a display, against the window's
// own Start and ticks in this process: the same numbers and the same pixels.

#include "app/MainWindow.h"
#include "support/ProgramRun.h"
#include "support/SceneBytes.h"
#include "support/SurfacePixels.h"
#include "support/TemporaryDirectory.h"
#include "support/TrajectoryCsv.h"
#include "support/WindowControls.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nebulor {
namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The window with its Start and ticks, given by hand.
class WindowRun {
public:
    WindowRun(const std::string& scene, int width = 700, int height = 400) {
        ui.Timer->setInterval(std::chrono::hours(1));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.resize(width, height + window.menuBar()->height());
        QApplication::processEvents();
        EXPECT_EQ(ui.DrawingSurface->size(), QSize(width, height));
        window.QueueOpen(scene);
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.SceneFileName == scene; }));
        QApplication::processEvents();
    }

    void Start() { QTest::mouseClick(ui.StartButton, Qt::LeftButton); }
    // One tick at the speed given.
    void Tick(int speed) {
        ui.SpeedBar->setValue(speed);
        ui.RunControl->Tick();
    }

    // Start, then ticks of `speed` steps up to lastStep, the last one shorter where it must be, the rows of
    // each tick's step against the state; every row is used.
    void ExpectRowsTickByTick(const std::vector<Row>& rows, int speed, int64_t lastStep) {
        Start();
        std::size_t next = 0;
        ExpectRows(rows, next, 0);
        for (int64_t step = 0; step < lastStep;) {
            const int steps = static_cast<int>(std::min<int64_t>(speed, lastStep - step));
            Tick(steps);
            step += steps;
            ExpectRows(rows, next, step);
        }
        EXPECT_EQ(next, rows.size());
    }

    // The rows the state holds: every body's current position and working velocity in the table's units.
    void ExpectRows(const std::vector<Row>& rows, std::size_t& next, int64_t step) const {
        const SimulationState& state = app.Simulation;
        for (int body = 1; body <= state.BodyCount; ++body, ++next) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", body " << body);
            ASSERT_LT(next, rows.size());
            const Row& row = rows[next];
            EXPECT_EQ(row.step, step);
            EXPECT_EQ(row.body, body);
            const Vector2& position = state.Positions[state.CurrentBuffer][body];
            EXPECT_TRUE(SameBits(row.x, position.x)) << row.x << " " << position.x;
            EXPECT_TRUE(SameBits(row.y, position.y)) << row.y << " " << position.y;
            EXPECT_TRUE(SameBits(row.vx / 32, state.Velocities[body].x)) << row.vx;
            EXPECT_TRUE(SameBits(row.vy / 32, state.Velocities[body].y)) << row.vy;
        }
    }

    // The picture file against the window's surface, pixel for pixel.
    void ExpectPicture(const std::string& path) const {
        const QImage picture = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), QSize(app.Display.Width(), app.Display.Height()));
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                differing += picture.pixel(x, y) != app.Display.PixelAt(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
    }

    AppState app;
    MainWindow window{app};
    MainWindowControls ui{window};
};

QStringList Arguments(std::initializer_list<std::string> words) {
    QStringList arguments;
    for (const std::string& word : words) {
        arguments << QString::fromStdString(word);
    }
    return arguments;
}

// Three bodies with fractional cells and a name that needs quoting and holds a "č" of code page 1250.
std::string ThreeBodyScene() {
    return SceneBytes("3", {"Sonce",
                            "0",
                            "0",
                            "0",
                            "0",
                            "2000",
                            "7", //
                            "Komet, \"\xE8rni\"",
                            "150",
                            "0",
                            "0",
                            "15",
                            "1",
                            "2", //
                            "Luna",
                            "-80.25",
                            "33.125",
                            "-9.5",
                            "-21.75",
                            "0.5",
                            "3"});
}

TEST(ExportRunTest, TheTableHoldsTheWindowsStateBitForBit) {
    TemporaryDirectory folder;
    const std::string scene = folder / "tri.nbl";
    WriteBytes(scene, ThreeBodyScene());
    const std::string table = folder / "tir.csv";
    const ProgramAnswer answer =
        RunProgram(Arguments({"--trajectory", table, "--steps", "250", "--every", "7", scene}));
    ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
    EXPECT_EQ(answer.Both(), QString());
    const std::vector<Row> rows = ReadTable(table);
    // Steps 0, 7, ..., 245 and the last, 250.
    ASSERT_EQ(rows.size(), 3u * (36 + 1));
    EXPECT_EQ(rows[4].name, "Komet, \"\xC4\x8Drni\"");

    WindowRun window(scene);
    // The start configuration gives back the table's cells.
    const auto cell = [&](int body, int row) { return Number(window.app.Table.Cell(body, row), '.'); };
    for (int body = 1; body <= 3; ++body) {
        SCOPED_TRACE(body);
        const Row& row = rows[body - 1];
        EXPECT_EQ(row.step, 0);
        EXPECT_TRUE(SameBits(row.x, cell(body, XRow)));
        EXPECT_TRUE(SameBits(row.y, cell(body, YRow)));
        EXPECT_TRUE(SameBits(row.vx, cell(body, VxRow)));
        EXPECT_TRUE(SameBits(row.vy, cell(body, VyRow)));
    }
    window.ExpectRowsTickByTick(rows, 7, 250);
}

TEST(ExportRunTest, AHaltEndsTheTableWithItsStepAndThePictureShowsThePairInRed) {
    TemporaryDirectory folder;
    const std::string scene = folder / "trk.nbl";
    // Earth falls onto the Sun's neighbour: a close approach late in the run.
    WriteBytes(scene, ReadBytes(NEBULOR_SCENES_DIR "/trk.nbl"));
    const std::string table = folder / "trk.csv";
    const std::string picture = folder / "trk.png";
    const ProgramAnswer answer = RunProgram(Arguments(
        {"--trajectory", table, "--every", "100", "--picture", picture, "--steps", "100000", scene}));
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.output, QString());
    EXPECT_EQ(answer.errors, QStringLiteral("nebulor: Tek se je v koraku 606 ustavil ob bližnjem srečanju "
                                            "teles 2 (Zemlja) in 3 (Potepuh).\n"));
    const std::vector<Row> rows = ReadTable(table);
    ASSERT_EQ(rows.size(), 3u * 8);
    EXPECT_EQ(rows.back().step, 606);

    WindowRun window(scene);
    // The last rows are the state after the halting step, one step ahead of the picture.
    window.ExpectRowsTickByTick(rows, 100, 606);
    EXPECT_FALSE(window.app.Simulation.Running);
    window.ExpectPicture(picture);
    int red = 0;
    for (const Pixel pixel : Pixels(window.app.Display)) {
        red += pixel == Red;
    }
    EXPECT_GT(red, 0);
}

TEST(ExportRunTest, ThePictureIsTheWindowsSurfaceAndTheTrailsLieOnlyBesideIt) {
    struct Case {
        int width, height;
        int steps;
    };
    // The ring scene has overlapping discs with white lenses; an odd size drops its half pixel.
    const Case cases[] = {{700, 400, 1000}, {333, 211, 437}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TemporaryDirectory folder;
        const std::string scene = folder / "obroci.nbl";
        WriteBytes(scene, ReadBytes(NEBULOR_SCENES_DIR "/obroci.nbl"));
        const std::string picture = folder / "slika.png";
        const std::string trails = folder / "poti.png";
        const QStringList arguments =
            Arguments({"--steps", std::to_string(c.steps), "--size",
                       std::to_string(c.width) + "x" + std::to_string(c.height), scene});
        ProgramAnswer answer = RunProgram(arguments + Arguments({"--picture", picture}));
        ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
        answer = RunProgram(arguments + Arguments({"--picture", trails, "--trails"}));
        ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();

        WindowRun window(scene, c.width, c.height);
        window.Start();
        for (int done = 0; done < c.steps; done += 100) {
            window.Tick(std::min(100, c.steps - done));
        }
        window.ExpectPicture(picture);
        // With trails: every pixel the window drew is there as drawn; elsewhere paths, which there are.
        const QImage withTrails =
            QImage(QString::fromStdString(trails)).convertToFormat(QImage::Format_RGB32);
        int drawnDiffering = 0;
        int pathPixels = 0;
        for (int y = 0; y < withTrails.height(); ++y) {
            for (int x = 0; x < withTrails.width(); ++x) {
                const Pixel drawn = window.app.Display.PixelAt(x, y);
                drawnDiffering += drawn != White && withTrails.pixel(x, y) != drawn;
                pathPixels += drawn == White && withTrails.pixel(x, y) != White;
            }
        }
        EXPECT_EQ(drawnDiffering, 0);
        EXPECT_GT(pathPixels, 1000);
    }
}

TEST(ExportRunTest, AnArithmeticErrorEndsTheRunWithTheTableUpToTheStepBeforeIt) {
    TemporaryDirectory folder;
    const std::string scene = folder / "ven.nbl";
    // 1e308 + 3.125e306 k leaves the double range in step 26, once the body has moved.
    WriteBytes(scene, SceneBytes("1", {"Ubežnik", "1e308", "0", "1e308", "0", "0", "1"}));
    const std::string table = folder / "ven.csv";
    WriteBytes(table, "staro");
    const ProgramAnswer answer =
        RunProgram(Arguments({"--trajectory", table, "--steps", "100", "--every", "10", scene}));
    EXPECT_EQ(answer.status, 1);
    EXPECT_EQ(answer.errors, QStringLiteral("nebulor: Tek se je v koraku 26 ustavil zaradi računske napake: "
                                            "Floating point overflow.\n"));
    const std::vector<Row> rows = ReadTable(table);
    ASSERT_EQ(rows.size(), 4u);
    double x = 1e308;
    const double perStep = 1e308 / 32;
    for (int step = 1; step <= 25; ++step) {
        x += perStep; // exact in extended precision, so rounded once either way
    }
    EXPECT_EQ(rows[2].step, 20);
    EXPECT_EQ(rows[3].step, 25);
    EXPECT_TRUE(SameBits(rows[3].x, x)) << rows[3].x << " " << x;
    EXPECT_TRUE(SameBits(rows[3].vx, 1e308));
}

// What must come out of a bad line or a bad scene: the message, the ways to use the program where the line
// was not understood, status 1, and every file that was there before as it was.
TEST(ExportRunTest, BadInputIsRefusedAndLeavesTheOutputsAsTheyWere) {
    TemporaryDirectory folder;
    const std::string good = folder / "dobra.nbl";
    WriteBytes(good, DefaultSceneBytes());
    const std::string badCount = folder / "stevilo.nbl";
    WriteBytes(badCount, SceneBytes("tri", {}));
    const std::string tooMany = folder / "prevec.nbl";
    WriteBytes(tooMany, NumberedSceneBytes(26));
    const std::string badCell = folder / "celica.nbl";
    WriteBytes(badCell, SceneBytes("2", {"Sonce", "0", "0", "0", "0", "2000", "7", "Komet", "150", "0", "0",
                                         "abc", "1", "2"}));
    // A name that would steer the terminal: an escape sequence and a bell.
    const std::string steering = folder / "krmilo.nbl";
    WriteBytes(steering, SceneBytes("1", {"\x1b[2J\x07Sonce", "0", "0", "0", "abc", "2000", "7"}));
    const std::string overflow = folder / "prelivanje.nbl";
    WriteBytes(overflow, SceneBytes("1", {"Sonce", "0", "0", "0", "0", "1E500", "7"}));
    const std::string table = folder / "tir.csv";
    const std::string picture = folder / "slika.png";
    const std::string oldTable = "staro;1;2\r\n";
    const std::string oldPicture = "ni slika";
    const std::string missing = folder / "nima.nbl";
    // Other names of the table's file.
    std::filesystem::create_directory(folder / "povezave");
    WriteBytes(table, oldTable);
    const std::string softLink = folder / "povezave/mehka.png";
    std::filesystem::create_symlink("../tir.csv", softLink);
    const std::string hardLink = folder / "povezave/trda.png";
    std::filesystem::create_hard_link(table, hardLink);

    struct Case {
        std::vector<std::string> arguments;
        std::string message;
        bool usage; // the ways to use the program follow
    };
    const Case cases[] = {
        {{"--trajectory", table, "--steps", "5", missing},
         "nebulor: " + missing + ": File not found.\n",
         false},
        {{"--trajectory", table, "--steps", "5", badCount},
         "nebulor: " + badCount + ": Invalid numeric input.\n",
         false},
        {{"--picture", picture, "--steps", "5", tooMany},
         "nebulor: " + tooMany + ": Scene file holds 26 bodies; at most 25 are allowed.\n",
         false},
        {{"--trajectory", table, "--picture", picture, "--steps", "5", badCell},
         "nebulor: " + badCell + ", telo 2 (Komet), vrstica vy: 'abc' is not a valid floating point value.\n",
         false},
        {{"--trajectory", table, "--steps", "5", steering},
         "nebulor: " + steering +
             ", telo 1 (?[2J?Sonce), vrstica vy: 'abc' is not a valid floating point value.\n",
         false},
        {{"--trajectory", table, "--steps", "5", overflow},
         "nebulor: " + overflow + ", telo 1 (Sonce), vrstica m: Floating point overflow.\n",
         false},
        {{"--trajectory", folder / "ni/tu.csv", "--steps", "5", good},
         "nebulor: " + folder / "ni/tu.csv" + ": Invalid filename.\n",
         false},
        {{"--trajectory", folder.Path().string(), "--steps", "5", good},
         "nebulor: " + folder.Path().string() + ": File access denied.\n",
         false},
        // The picture's folder is known to be missing before the table is touched.
        {{"--trajectory", table, "--picture", folder / "ni/slika.png", "--steps", "5", good},
         "nebulor: " + folder / "ni/slika.png" + ": Invalid filename.\n",
         false},
        {{"--trajectory", table, "--bogus", good}, "nebulor: Neznana možnost »bogus«.\n", true},
        {{"--trajectory", table, good}, "nebulor: Manjka število korakov (--steps N).\n", true},
        {{"--trajectory", table, "--steps", "5"}, "nebulor: Manjka datoteka s sceno.\n", true},
        {{"--trajectory", table, "--steps", "5", good, good},
         "nebulor: Odpreti je mogoče le eno datoteko s sceno.\n",
         true},
        {{"--trajectory", table, "--steps"}, "nebulor: Za »--steps« manjka vrednost.\n", true},
        {{"--trajectory", table, "--steps", "0", good},
         "nebulor: Vrednost »0« za --steps ni pozitivno celo število.\n",
         true},
        {{"--trajectory", table, "--steps=-5", good},
         "nebulor: Vrednost »-5« za --steps ni pozitivno celo število.\n",
         true},
        {{"--trajectory", table, "--steps", "1.5", good},
         "nebulor: Vrednost »1.5« za --steps ni pozitivno celo število.\n",
         true},
        {{"--trajectory", table, "--steps", "99999999999999999999", good},
         "nebulor: Vrednost »99999999999999999999« za --steps ni pozitivno celo število.\n",
         true},
        {{"--trajectory", table, "--steps", "5", "--every", "0", good},
         "nebulor: Vrednost »0« za --every ni pozitivno celo število.\n",
         true},
        {{"--trajectory", table, "--steps", "5", "--every", "x", good},
         "nebulor: Vrednost »x« za --every ni pozitivno celo število.\n",
         true},
        {{"--picture", picture, "--steps", "5", "--size", "0x400", good},
         "nebulor: Velikost »0x400« ni oblike ŠIRINAxVIŠINA s stranicama od 1 do 8192 slikovnih pik, npr. "
         "700x400.\n",
         true},
        {{"--picture", picture, "--steps", "5", "--size", "8193x10", good},
         "nebulor: Velikost »8193x10« ni oblike ŠIRINAxVIŠINA s stranicama od 1 do 8192 slikovnih pik, npr. "
         "700x400.\n",
         true},
        {{"--picture", picture, "--steps", "5", "--size", "700", good},
         "nebulor: Velikost »700« ni oblike ŠIRINAxVIŠINA s stranicama od 1 do 8192 slikovnih pik, npr. "
         "700x400.\n",
         true},
        {{"--picture", picture, "--steps", "5", "--every", "2", good},
         "nebulor: --every velja le za tabelo (--trajectory).\n",
         true},
        {{"--trajectory", table, "--steps", "5", "--trails", good},
         "nebulor: --trails in --size veljata le za sliko (--picture).\n",
         true},
        {{"--trajectory=", "--steps", "5", good}, "nebulor: Manjka ime izhodne datoteke.\n", true},
        {{"--trajectory", table, "--picture", table, "--steps", "5", good},
         "nebulor: Tabela in slika ne moreta biti ista datoteka.\n",
         true},
        {{"--trajectory", table, "--picture", folder / "./tir.csv", "--steps", "5", good},
         "nebulor: Tabela in slika ne moreta biti ista datoteka.\n",
         false},
        {{"--trajectory", table, "--picture", softLink, "--steps", "5", good},
         "nebulor: Tabela in slika ne moreta biti ista datoteka.\n",
         false},
        {{"--trajectory", hardLink, "--picture", table, "--steps", "5", good},
         "nebulor: Tabela in slika ne moreta biti ista datoteka.\n",
         false},
    };
    for (const Case& c : cases) {
        QStringList arguments;
        for (const std::string& word : c.arguments) {
            arguments << QString::fromStdString(word);
        }
        SCOPED_TRACE(arguments.join(' ').toStdString());
        WriteBytes(table, oldTable);
        WriteBytes(picture, oldPicture);
        const ProgramAnswer answer = RunProgram(arguments);
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.output, QString());
        const std::string usage =
            "Uporaba: nebulor [datoteka]\n"
            "         nebulor --trajectory IZHOD.csv --steps N [--every K] SCENA.nbl\n"
            "         nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n"
            "Več pove »nebulor --help«.\n";
        EXPECT_EQ(answer.errors.toStdString(), c.message + (c.usage ? usage : ""));
        EXPECT_EQ(ReadBytes(table), oldTable);
        EXPECT_EQ(ReadBytes(picture), oldPicture);
        // Nothing else was left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 9);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "povezave"), {}), 2);
    }
}

// A long run: these many steps of the ring scene take seconds.
constexpr const char* LongRunSteps = "1000000";

// The program on a terminal of its own: what it wrote there, and how it ended.
struct TerminalAnswer {
    int status = -1; // -1: ended by a signal
    int signal = 0;  // the signal that ended it
    std::string terminal;
};

// Runs the program on a terminal, as a user runs it from a shell. With a signal, sends it once the
// progress line has been written twice: well into the run, with rows written.
TerminalAnswer RunOnTerminal(const std::vector<std::string>& words, int interruption = 0) {
    std::vector<char*> argv{const_cast<char*>(NEBULOR_EXECUTABLE)};
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") &&
            !text.starts_with("QT_QPA_PLATFORM=")) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(nullptr);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execve(argv[0], argv.data(), environment.data());
        _exit(127);
    }
    TerminalAnswer answer;
    bool interrupted = false;
    const auto progressLines = [&] {
        std::size_t lines = 0;
        for (std::size_t at = answer.terminal.find("\rkorak "); at != std::string::npos;
             at = answer.terminal.find("\rkorak ", at + 1)) {
            ++lines;
        }
        return lines;
    };
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            answer.terminal.append(buffer, static_cast<std::size_t>(got));
            if (interruption != 0 && !interrupted && progressLines() >= 2) {
                kill(child, interruption);
                interrupted = true;
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO once the program has ended
        }
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    answer.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return answer;
}

TEST(ExportRunTest, ALongRunShowsItsProgressOnATerminalAndNowhereElse) {
    TemporaryDirectory folder;
    const std::string scene = NEBULOR_SCENES_DIR "/obroci.nbl";
    const std::string table = folder / "tir.csv";
    const TerminalAnswer onTerminal =
        RunOnTerminal({"--trajectory", table, "--steps", LongRunSteps, "--every", "100000", scene});
    EXPECT_EQ(onTerminal.status, 0);
    const std::string& shown = onTerminal.terminal;
    EXPECT_NE(shown.find("\rkorak "), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string(" od ") + LongRunSteps + " ("), std::string::npos) << shown;
    EXPECT_NE(shown.find(" korakov/s"), std::string::npos) << shown;
    // Erased at the end: a carriage return, blanks over the whole line, and another carriage return.
    const std::size_t lastLine = shown.rfind("\rkorak ");
    ASSERT_NE(lastLine, std::string::npos);
    const std::size_t erase = shown.find('\r', lastLine + 1);
    ASSERT_NE(erase, std::string::npos);
    EXPECT_EQ(shown.substr(erase), "\r" + std::string(shown.size() - erase - 2, ' ') + "\r") << shown;
    EXPECT_GE(shown.size() - erase - 2, erase - lastLine - 1);
    EXPECT_EQ(ReadTable(table).size(), 25u * 11);

    const ProgramAnswer notOnTerminal =
        RunProgram(Arguments({"--trajectory", table, "--steps", LongRunSteps, "--every", "100000", scene}));
    EXPECT_EQ(notOnTerminal.status, 0);
    EXPECT_EQ(notOnTerminal.Both(), QString());
}

// Ctrl+C, a hang-up or a signal to end, in the middle of a run: the old table stays whole, written in place
// (a file with a second link) or replaced whole, and nothing is left beside it. The progress line is
// erased before the program says so, and it then ends as the signal ends it.
TEST(ExportRunTest, AnInterruptedRunLeavesTheOldTable) {
    for (const int interruption : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(interruption)) + (linked ? ", a second link" : ", one link"));
            TemporaryDirectory folder;
            const std::string table = folder / "tir.csv";
            const std::string oldTable = "staro;1;2\r\n";
            WriteBytes(table, oldTable);
            if (linked) {
                std::filesystem::create_hard_link(table, folder / "povezava.csv");
            }
            const TerminalAnswer answer = RunOnTerminal(
                {"--trajectory", table, "--steps", "100000000", NEBULOR_SCENES_DIR "/obroci.nbl"},
                interruption);
            EXPECT_EQ(answer.signal, interruption);
            const std::string said = "\rnebulor: Prekinjeno; izhodne datoteke so ostale, kot so bile.\r\n";
            ASSERT_GE(answer.terminal.size(), said.size());
            EXPECT_EQ(answer.terminal.substr(answer.terminal.size() - said.size()), said) << answer.terminal;
            EXPECT_EQ(answer.terminal[answer.terminal.size() - said.size() - 1], ' ') << answer.terminal;
            EXPECT_EQ(ReadBytes(table), oldTable);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), linked ? 2 : 1);
        }
    }
}

} // namespace
} // namespace nebulor
