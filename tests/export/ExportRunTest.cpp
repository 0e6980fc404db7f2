// Runs without a window, through the real program on a terminal without a display, against the window's
// own Start and ticks in this process: the same numbers and the same pixels.

#include "app/MainWindow.h"
#include "measurements/Measurements.h"
#include "support/FailingSystemCall.h"
#include "support/OpenedScene.h"
#include "support/ProgramRun.h"
#include "support/SceneBytes.h"
#include "support/SurfacePixels.h"
#include "support/TemporaryDirectory.h"
#include "support/TrajectoryCsv.h"
#include "support/VideoProbe.h"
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
#include <optional>
#include <pty.h>
#include <set>
#include <string>
#include <sys/syscall.h>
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

// Three bodies, each pulled by the other two, against the step worked with exact fractions
// (tests/support/ExactStep.py) rather than against the window: an acceleration component summed in double
// anywhere changes these rows, from the program and from the window alike.
TEST(ExportRunTest, TheFigureEightFollowsTheExactlyWorkedStep) {
    TemporaryDirectory folder;
    const std::string table = folder / "osmica.csv";
    const ProgramAnswer answer = RunProgram(Arguments(
        {"--trajectory", table, "--steps", "2000", "--every", "1000", NEBULOR_SCENES_DIR "/osmica.nbl"}));
    ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
    const std::vector<Row> rows = ReadTable(table);
    // clang-format off
    const struct {
        int64_t step;
        int body;
        double x, y, vx, vy;
    } expected[] = {
        {1000, 1,  0x1.eaa6fcb325707p+6, -0x1.a3f8bede9be5ep+5,  0x1.9ac656b72ceb1p+4,  0x1.bbefc0811af41p+2},
        {1000, 2, -0x1.47fe5327a2aa0p+7,  0x1.24368e24aeb09p+4,  0x1.6cdba575b2e09p+2,  0x1.c11f73067e148p+3},
        {1000, 3,  0x1.4aab53383fc0fp+5,  0x1.11dd77cc44856p+5, -0x1.f5fd401499a35p+4, -0x1.4f8ba9a385c85p+4},
        {2000, 1,  0x1.42a1a9e88165bp+6, -0x1.a80803ae4c62dp+5,  0x1.0b0d74b12ca81p+5, -0x1.101f809beb8c2p+3},
        {2000, 2, -0x1.4fb8602f876f8p+7, -0x1.6d5452923991cp-1, -0x1.2efa6af069ccfp-1,  0x1.c1e4db0ec497cp+3},
        {2000, 3,  0x1.5ccf16768d76dp+6,  0x1.adbd54f8952e7p+5, -0x1.06518b056b013p+5, -0x1.638ab4e5b21b4p+2},
    };
    // clang-format on
    ASSERT_EQ(rows.size(), 3u + std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const Row& row = rows[3 + i];
        SCOPED_TRACE(testing::Message() << "step " << e.step << ", body " << e.body);
        EXPECT_EQ(row.step, e.step);
        EXPECT_EQ(row.body, e.body);
        EXPECT_TRUE(SameBits(row.x, e.x)) << std::hexfloat << row.x;
        EXPECT_TRUE(SameBits(row.y, e.y)) << std::hexfloat << row.y;
        EXPECT_TRUE(SameBits(row.vx, e.vx)) << std::hexfloat << row.vx;
        EXPECT_TRUE(SameBits(row.vy, e.vy)) << std::hexfloat << row.vy;
    }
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

// A pile of bodies halts on many pairs at once: the message names the first ten and counts the rest, the
// count in its Slovenian plural form (by its last two digits: 1, 2, 3 and 4, the rest).
TEST(ExportRunTest, AHaltOnManyPairsNamesTheFirstTenAndCountsTheRest) {
    struct Case {
        std::vector<int> piles; // bodies in each pile; every two bodies of a pile are a close pair
        const char* end;
    };
    const Case cases[] = {
        {{5}, "teles 4 (T4) in 5 (T5)."},      // 10 pairs: all named
        {{5, 2}, "ter še 1 par."},             // 11
        {{5, 2, 2}, "ter še 2 para."},         // 12
        {{5, 3}, "ter še 3 pari."},            // 13
        {{5, 3, 2}, "ter še 4 pari."},         // 14
        {{6}, "ter še 5 parov."},              // 15
        {{15, 3, 2, 2, 2}, "ter še 101 par."}, // 105 + 3 + 3 = 111
        {{15, 4, 2}, "ter še 102 para."},      // 105 + 6 + 1 = 112
        {{25}, "ter še 290 parov."},           // 300
    };
    TemporaryDirectory folder;
    const std::string scene = folder / "kup.nbl";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // Piles 1000 units apart, the bodies of a pile a tenth of a unit apart and at rest, all of a pile
        // closer than 5 units to each other: the first step halts.
        std::vector<std::string> cells;
        int bodies = 0;
        for (std::size_t pile = 0; pile < c.piles.size(); ++pile) {
            for (int body = 0; body < c.piles[pile]; ++body) {
                ++bodies;
                const std::string x =
                    std::to_string(1000 * pile + body / 10) + "." + std::to_string(body % 10);
                cells.insert(cells.end(), {"T" + std::to_string(bodies), x, "0", "0", "0", "1", "1"});
            }
        }
        WriteBytes(scene, SceneBytes(std::to_string(bodies), cells));
        const ProgramAnswer answer =
            RunProgram(Arguments({"--trajectory", folder / "kup.csv", "--steps", "10", scene}));
        EXPECT_EQ(answer.status, 0);
        const std::string message = answer.errors.toStdString();
        EXPECT_TRUE(
            message.starts_with("nebulor: Tek se je v koraku 1 ustavil ob bližnjem srečanju teles 1 (T1) "
                                "in 2 (T2) ter teles 1 (T1) in 3 (T3) ter teles"))
            << message;
        EXPECT_TRUE(message.ends_with(std::string(c.end) + "\n")) << message;
        // Ten pairs named, and no more.
        std::size_t named = 0;
        for (std::size_t at = message.find("teles "); at != std::string::npos;
             at = message.find("teles ", at + 1)) {
            ++named;
        }
        EXPECT_EQ(named, 10u) << message;
    }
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
    double x = 1e308;
    const double perStep = 1e308 / 32;
    for (int step = 1; step <= 25; ++step) {
        x += perStep; // exact in extended precision, so rounded once either way
    }
    // The last row is step 25, once, wherever the rows fall.
    const struct {
        const char* every;
        std::vector<int64_t> steps;
    } cases[] = {
        {"10", {0, 10, 20, 25}},
        {"5", {0, 5, 10, 15, 20, 25}}, // the fault one step past a row
        {"26", {0, 25}},               // the fault in a row's step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "--every " << c.every);
        const std::string table = folder / "ven.csv";
        WriteBytes(table, "staro");
        const ProgramAnswer answer =
            RunProgram(Arguments({"--trajectory", table, "--steps", "100", "--every", c.every, scene}));
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.errors,
                  QStringLiteral("nebulor: Tek se je v koraku 26 ustavil zaradi računske napake: "
                                 "Floating point overflow.\n"));
        const std::vector<Row> rows = ReadTable(table);
        std::vector<int64_t> steps;
        for (const Row& row : rows) {
            steps.push_back(row.step);
        }
        EXPECT_EQ(steps, c.steps);
        ASSERT_FALSE(rows.empty());
        EXPECT_TRUE(SameBits(rows.back().x, x)) << rows.back().x << " " << x;
        EXPECT_TRUE(SameBits(rows.back().vx, 1e308));
    }
}

// A disk that fails every flush: each output stays as it was, and the failure is told as the error box tells
// it. EIO is errno 5, and must not read as code 5, "File access denied".
TEST(ExportRunTest, AFailedFlushLeavesTheOldOutputAndSaysWhy) {
    TemporaryDirectory folder;
    const std::string scene = folder / "scena.nbl";
    WriteBytes(scene, DefaultSceneBytes());
    for (const char* option : {"--trajectory", "--picture"}) {
        SCOPED_TRACE(option);
        const std::string output = folder / "izhod";
        WriteBytes(output, "staro");
        const ProgramAnswer answer =
            RunProgram(Arguments({option, output, "--steps", "5", scene}), {}, {}, [] {
                if (!MakeSystemCallFail(__NR_fsync, EIO) || !MakeSystemCallFail(__NR_fdatasync, EIO)) {
                    _exit(125);
                }
            });
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.errors, QString::fromStdString("nebulor: " + output + ": I/O error 5.\n"));
        EXPECT_EQ(ReadBytes(output), "staro");
        EXPECT_EQ(Entries(folder.Path()), (std::set<std::string>{"scena.nbl", "izhod"}));
    }
}

// The measurements of a state as a row of the quantities table shows them: empty where none.
std::vector<std::string> QuantityFields(const SystemQuantities& q) {
    std::vector<std::string> fields{std::to_string(q.Step)};
    for (const auto& value :
         {std::optional<double>(q.Time), q.Kinetic, q.Potential, q.Total, q.RelativeChange, q.MomentumX,
          q.MomentumY, q.AngularMomentum, q.CenterX, q.CenterY, q.CenterVx, q.CenterVy}) {
        fields.push_back(value ? std::to_string(std::bit_cast<uint64_t>(*value)) : "");
    }
    return fields;
}

// A row of the quantities table with its numbers as bits, to compare with the above.
std::vector<std::string> RowBits(const std::vector<std::string>& row) {
    std::vector<std::string> fields{row.front()};
    for (std::size_t i = 1; i < row.size(); ++i) {
        fields.push_back(row[i].empty() ? "" : std::to_string(std::bit_cast<uint64_t>(Number(row[i], '.'))));
    }
    return fields;
}

const std::vector<std::string> QuantityColumns = {
    "step", "time", "kinetic", "potential", "total", "relative_change", "px", "py", "angular_momentum",
    "xcm",  "ycm",  "vxcm",    "vycm"};

// The scene run here, step by step, with its measurements: each row of both tables is the state's after the
// step it names, bit for bit, and the elements are the bodies' with the periods the steps showed.
void ExpectMeasuredRows(const std::string& scene, const std::string& quantities,
                        const std::string& trajectory, const std::vector<int64_t>& steps) {
    const auto quantityLines = CsvLines(quantities, ',');
    ASSERT_EQ(quantityLines.size(), steps.size() + 1);
    EXPECT_EQ(quantityLines.front(), QuantityColumns);
    std::vector<std::vector<std::string>> trajectoryLines;
    if (!trajectory.empty()) {
        trajectoryLines = CsvLines(trajectory, ',');
        ASSERT_FALSE(trajectoryLines.empty());
        EXPECT_EQ(trajectoryLines.front().size(), 13u);
    }
    SimulationState state = OpenedScene(scene);
    Measurements measurements(state);
    std::size_t row = 1;
    std::size_t trajectoryRow = 1;
    for (int64_t step = 0; step <= steps.back(); ++step) {
        if (step > 0) {
            (void)SimulationStep(state, measurements.Periods());
        }
        if (step != steps[row - 1]) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "step " << step);
        EXPECT_EQ(RowBits(quantityLines[row]), QuantityFields(measurements.System(state, step)));
        ++row;
        for (int body = 1; !trajectory.empty() && body <= state.BodyCount; ++body, ++trajectoryRow) {
            SCOPED_TRACE(testing::Message() << "body " << body);
            ASSERT_LT(trajectoryRow, trajectoryLines.size());
            const auto& fields = trajectoryLines[trajectoryRow];
            ASSERT_EQ(fields.size(), 13u);
            EXPECT_EQ(fields[0], std::to_string(step));
            const BodyMeasures body_ = measurements.Body(state, body);
            const auto text = [](const std::optional<double>& value) {
                return value ? std::to_string(std::bit_cast<uint64_t>(*value)) : std::string();
            };
            const auto bits = [](const std::string& field) {
                return field.empty() ? field : std::to_string(std::bit_cast<uint64_t>(Number(field, '.')));
            };
            EXPECT_EQ(bits(fields[7]), text(body_.Speed));
            EXPECT_EQ(bits(fields[8]), text(body_.Distance));
            EXPECT_EQ(bits(fields[9]),
                      text(body_.Orbit ? std::optional(body_.Orbit->SemiMajorAxis) : std::nullopt));
            EXPECT_EQ(bits(fields[10]),
                      text(body_.Orbit ? std::optional(body_.Orbit->Eccentricity) : std::nullopt));
            EXPECT_EQ(bits(fields[11]),
                      text(body_.Orbit ? std::optional(body_.Orbit->Period) : std::nullopt));
            EXPECT_EQ(fields[12], body_.MeasuredPeriod ? std::to_string(*body_.MeasuredPeriod) : "");
        }
    }
    EXPECT_EQ(row, quantityLines.size());
    if (!trajectory.empty()) {
        EXPECT_EQ(trajectoryRow, trajectoryLines.size());
    }
}

// Every reported step, as --every asks, and the last.
std::vector<int64_t> ReportedSteps(int64_t every, int64_t last) {
    std::vector<int64_t> steps;
    for (int64_t step = 0; step < last; step += every) {
        steps.push_back(step);
    }
    steps.push_back(last);
    return steps;
}

TEST(ExportRunTest, QuantitiesElementsAndThePictureComeFromOneRun) {
    TemporaryDirectory folder;
    // Three bodies with fractional cells: the Sun, a comet on an ellipse of 437 steps and a moon.
    const std::string scene = folder / "tri.nbl";
    WriteBytes(scene, ThreeBodyScene());
    const std::string quantities = folder / "kolicine.csv";
    const std::string trajectory = folder / "tir.csv";
    const std::string picture = folder / "slika.png";
    const ProgramAnswer answer =
        RunProgram(Arguments({"--quantities", quantities, "--trajectory", trajectory, "--elements",
                              "--picture", picture, "--steps", "1000", "--every", "7", scene}));
    ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
    EXPECT_EQ(answer.Both(), QString());
    ExpectMeasuredRows(scene, quantities, trajectory, ReportedSteps(7, 1000));
    EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());
}

// Every output at once, from one run: the quantities as above; the wide table with elements, each row the
// fields of the long table's rows of its step, body after body; the picture as --picture alone draws it; and
// a GIF with a frame at every reported step, the last of them that picture.
TEST(ExportRunTest, EveryOutputComesFromOneRun) {
    TemporaryDirectory folder;
    const std::string scene = folder / "tri.nbl";
    WriteBytes(scene, ThreeBodyScene());
    const std::string quantities = folder / "kolicine.csv";
    const std::string wide = folder / "siroka.csv";
    const std::string picture = folder / "slika.png";
    const std::string video = folder / "video.gif";
    const ProgramAnswer answer = RunProgram(Arguments(
        {"--video", video, "--quantities", quantities, "--trajectory", wide, "--layout", "wide", "--elements",
         "--picture", picture, "--size", "210x120", "--steps", "300", "--every", "7", scene}));
    ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
    EXPECT_EQ(answer.Both(), QString());
    const std::vector<int64_t> steps = ReportedSteps(7, 300);
    ExpectMeasuredRows(scene, quantities, "", steps);

    const std::string longTable = folder / "dolga.csv";
    const std::string alone = folder / "sama.png";
    for (const QStringList& arguments :
         {Arguments({"--trajectory", longTable, "--elements", "--steps", "300", "--every", "7", scene}),
          Arguments({"--picture", alone, "--size", "210x120", "--steps", "300", scene})}) {
        const ProgramAnswer other = RunProgram(arguments);
        ASSERT_EQ(other.status, 0) << other.Both().toStdString();
    }
    const auto longLines = CsvLines(longTable, ',');
    const auto wideLines = CsvLines(wide, ',');
    ASSERT_EQ(longLines.size(), 1 + 3 * steps.size());
    ASSERT_EQ(wideLines.size(), 1 + steps.size());
    ASSERT_EQ(wideLines.front().size(), 1u + 3 * 10);
    for (const std::size_t body : {0, 1, 2}) {
        for (std::size_t column = 0; column < 10; ++column) {
            EXPECT_EQ(wideLines.front()[1 + 10 * body + column].rfind(
                          longLines.front()[3 + column] + std::to_string(body + 1), 0),
                      0u)
                << wideLines.front()[1 + 10 * body + column];
        }
    }
    for (std::size_t row = 0; row < steps.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "step " << steps[row]);
        std::vector<std::string> expected = {std::to_string(steps[row])};
        for (std::size_t body = 0; body < 3; ++body) {
            const auto& fields = longLines[1 + 3 * row + body];
            expected.insert(expected.end(), fields.begin() + 3, fields.end());
        }
        EXPECT_EQ(wideLines[1 + row], expected);
    }

    const QImage drawn = QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn, QImage(QString::fromStdString(alone)).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Probe(video)["nb_read_frames"], std::to_string(steps.size()));
    const std::vector<QImage> frames = DecodedFrames(video, 210, 120);
    ASSERT_EQ(frames.size(), steps.size());
    EXPECT_EQ(DifferingPixels(frames.back(), drawn), 0);
    EXPECT_GT(DifferingPixels(frames.front(), drawn), 0);
}

// A halt ends the table with the state after the halting step, as the trajectory's; an arithmetic error with
// the step before it, the periods included.
TEST(ExportRunTest, QuantitiesEndAsTheTrajectoryDoes) {
    TemporaryDirectory folder;
    const std::string halting = folder / "trk.nbl";
    WriteBytes(halting, ReadBytes(NEBULOR_SCENES_DIR "/trk.nbl"));
    // Overflow in step 26, as above, with a Sun for the runaway to have an orbit about.
    const std::string failing = folder / "ven.nbl";
    WriteBytes(failing, SceneBytes("2", {"Sonce", "0", "0", "0", "0", "2000", "7", "Ubežnik", "1e308", "0",
                                         "1e308", "0", "1", "1"}));
    struct Case {
        const std::string& scene;
        std::vector<std::string> words;
        int status;
        std::vector<int64_t> steps;
        bool elements;
    };
    const std::string quantities = folder / "kolicine.csv";
    const std::string trajectory = folder / "tir.csv";
    const Case cases[] = {
        {halting, {"--every", "100", "--steps", "100000"}, 0, {0, 100, 200, 300, 400, 500, 600, 606}, false},
        {halting,
         {"--every", "50", "--steps", "100000", "--trajectory", trajectory, "--elements"},
         0,
         ReportedSteps(50, 606),
         true},
        {failing, {"--every", "10", "--steps", "100"}, 1, {0, 10, 20, 25}, false},
        // A row every step, or every other: the step before the error has its row already, or gets it now.
        {failing, {"--every", "1", "--steps", "100"}, 1, ReportedSteps(1, 25), false},
        {failing, {"--every", "2", "--steps", "100"}, 1, ReportedSteps(2, 25), false},
        {failing,
         {"--every", "10", "--steps", "100", "--trajectory", trajectory, "--elements"},
         1,
         {0, 10, 20, 25},
         true},
    };
    for (const Case& c : cases) {
        QStringList arguments = Arguments({"--quantities", quantities});
        for (const std::string& word : c.words) {
            arguments << QString::fromStdString(word);
        }
        arguments << QString::fromStdString(c.scene);
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramAnswer answer = RunProgram(arguments);
        EXPECT_EQ(answer.status, c.status) << answer.Both().toStdString();
        ExpectMeasuredRows(c.scene, quantities, c.elements ? trajectory : "", c.steps);
    }
}

// A teacher's scene saved where the decimal separator is a comma, run where it is a point, and the other
// way round: read with the scene's own separator, and said so; the table is the same as from the scene
// written with the locale's own. A scene of both separators is refused at its first number of the other.
TEST(ExportRunTest, ASceneOfTheOtherDecimalSeparatorIsReadAndSaidSo) {
    TemporaryDirectory folder;
    const auto scene = [&](const std::string& name, const std::string& y, const std::string& vy) {
        const std::string path = folder / name;
        WriteBytes(path, SceneBytes("2", {"Sonce", "0", "0", "0", "0", "2000", "7", "Komet", "150", y, "0",
                                          vy, "1", "2"}));
        return path;
    };
    const std::string points = scene("pike.nbl", "0.5", "15.25");
    const std::string commas = scene("vejice.nbl", "0,5", "15,25");
    const std::string both = scene("oboje.nbl", "0,5", "15.25");
    struct Case {
        const char* locale;
        std::string scene;
        std::string same; // the scene in the locale's own separator
        QString said;
    };
    const Case cases[] = {
        {"C.UTF-8", commas, points,
         QString::fromStdString("nebulor: " + commas +
                                ": števila so zapisana z decimalno vejico, ne z decimalno piko področnih "
                                "nastavitev; program jih je prebral tako.\n")},
        {"sl_SI.UTF-8", points, commas,
         QString::fromStdString("nebulor: " + points +
                                ": števila so zapisana z decimalno piko, ne z decimalno vejico področnih "
                                "nastavitev; program jih je prebral tako.\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::vector<std::pair<QString, QString>> locale = {{"LC_ALL", QString::fromLatin1(c.locale)}};
        const std::string table = folder / "tir.csv";
        const std::string expected = folder / "enako.csv";
        ProgramAnswer answer = RunProgram(
            Arguments({"--trajectory", expected, "--steps", "50", "--every", "10", c.same}), locale);
        ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
        EXPECT_EQ(answer.Both(), QString());
        answer =
            RunProgram(Arguments({"--trajectory", table, "--steps", "50", "--every", "10", c.scene}), locale);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.errors, c.said);
        EXPECT_EQ(ReadBytes(table), ReadBytes(expected));
        answer = RunProgram(Arguments({"--trajectory", table, "--steps", "50", both}), locale);
        EXPECT_EQ(answer.status, 1);
        EXPECT_TRUE(answer.errors.startsWith(
            QString::fromStdString("nebulor: " + both + ", telo 2 (Komet), vrstica ")))
            << answer.errors.toStdString();
    }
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
    const std::string video = folder / "video.mp4";
    const std::string oldTable = "staro;1;2\r\n";
    const std::string oldPicture = "ni slika";
    const std::string oldVideo = "ni video";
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
         "nebulor: --every velja le za tabeli in video (--trajectory, --quantities, --video).\n",
         true},
        {{"--quantities", table, "--picture", picture, "--steps", "5", "--elements", good},
         "nebulor: --elements velja le za tabelo gibanja (--trajectory).\n",
         true},
        {{"--quantities=", "--steps", "5", good}, "nebulor: Manjka ime izhodne datoteke.\n", true},
        {{"--trajectory", table, "--quantities", table, "--steps", "5", good},
         "nebulor: Tabela in tabela količin ne moreta biti ista datoteka.\n",
         true},
        {{"--quantities", softLink, "--trajectory", table, "--steps", "5", good},
         "nebulor: Tabela in tabela količin ne moreta biti ista datoteka.\n",
         false},
        {{"--quantities", hardLink, "--picture", table, "--steps", "5", good},
         "nebulor: Tabela količin in slika ne moreta biti ista datoteka.\n",
         false},
        // The quantities' folder is known to be missing before the table is touched.
        {{"--trajectory", table, "--quantities", folder / "ni/kolicine.csv", "--steps", "5", good},
         "nebulor: " + folder / "ni/kolicine.csv" + ": Invalid filename.\n",
         false},
        {{"--trajectory", table, "--steps", "5", "--trails", good},
         "nebulor: --trails velja le za sliko (--picture).\n",
         true},
        {{"--trajectory", table, "--steps", "5", "--size", "20x20", good},
         "nebulor: --size velja le za sliko in video (--picture, --video).\n",
         true},
        {{"--picture", picture, "--steps", "5", "--layout", "wide", good},
         "nebulor: --layout velja le za tabelo gibanja (--trajectory).\n",
         true},
        // The quantities have a row per step already.
        {{"--quantities", table, "--steps", "5", "--layout", "wide", good},
         "nebulor: --layout velja le za tabelo gibanja (--trajectory).\n",
         true},
        {{"--video", video, "--steps", "5", "--elements", good},
         "nebulor: --elements velja le za tabelo gibanja (--trajectory).\n",
         true},
        {{"--quantities", video, "--video", video, "--steps", "5", good},
         "nebulor: Tabela količin in video ne moreta biti ista datoteka.\n",
         true},
        {{"--quantities", video, "--video", folder / "povezave/../video.mp4", "--steps", "5", good},
         "nebulor: Tabela količin in video ne moreta biti ista datoteka.\n",
         false},
        {{"--trajectory", table, "--steps", "5", "--layout", "siroka", good},
         "nebulor: Razporeditev »siroka« ni long ali wide.\n",
         true},
        {{"--picture", picture, "--steps", "5", "--fps", "10", good},
         "nebulor: --fps velja le za video (--video).\n",
         true},
        {{"--video", folder / "video.avi", "--steps", "5", good},
         "nebulor: Vrsto videa pove končnica imena: .mp4, .webm ali .gif.\n",
         true},
        {{"--video", video, "--steps", "5", "--size", "333x200", good},
         "nebulor: Video MP4 potrebuje sodo širino in višino.\n",
         true},
        {{"--video", video, "--steps", "5", "--size", "4098x200", good},
         "nebulor: Stranici videa morata meriti od 1 do 4096 slikovnih pik.\n",
         true},
        {{"--video", video, "--steps", "5", "--fps", "121", good},
         "nebulor: Video ima lahko od 1 do 120 sličic na sekundo.\n",
         true},
        {{"--video", video, "--steps", "5", "--fps", "0", good},
         "nebulor: Vrednost »0« za --fps ni pozitivno celo število.\n",
         true},
        {{"--video", table, "--trajectory", folder / "tir.gif", "--steps", "5", good},
         "nebulor: Vrsto videa pove končnica imena: .mp4, .webm ali .gif.\n",
         true},
        {{"--video", video, "--picture", video, "--steps", "5", good},
         "nebulor: Slika in video ne moreta biti ista datoteka.\n",
         true},
        {{"--video", video, "--trajectory", video, "--steps", "5", good},
         "nebulor: Tabela in video ne moreta biti ista datoteka.\n",
         true},
        {{"--video", folder / "povezave/../video.mp4", "--trajectory", video, "--steps", "5", good},
         "nebulor: Tabela in video ne moreta biti ista datoteka.\n",
         false},
        {{"--video", folder / "ni/video.gif", "--trajectory", table, "--steps", "5", good},
         "nebulor: " + folder / "ni/video.gif" + ": Invalid filename.\n",
         false},
        // The video's scene has a bad cell: nothing is written.
        {{"--video", video, "--trajectory", table, "--steps", "5", badCell},
         "nebulor: " + badCell + ", telo 2 (Komet), vrstica vy: 'abc' is not a valid floating point value.\n",
         false},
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
        WriteBytes(video, oldVideo);
        const ProgramAnswer answer = RunProgram(arguments);
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.output, QString());
        const std::string usage =
            "Uporaba: nebulor [datoteka]\n"
            "         nebulor --trajectory IZHOD.csv --steps N [--every K] [--layout wide] [--elements] "
            "SCENA.nbl\n"
            "         nebulor --quantities IZHOD.csv --steps N [--every K] SCENA.nbl\n"
            "         nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n"
            "         nebulor --video IZHOD.mp4 --steps N [--every K] [--fps F] [--size ŠxV] SCENA.nbl\n"
            "Več pove »nebulor --help«.\n";
        EXPECT_EQ(answer.errors.toStdString(), c.message + (c.usage ? usage : ""));
        EXPECT_EQ(ReadBytes(table), oldTable);
        EXPECT_EQ(ReadBytes(picture), oldPicture);
        EXPECT_EQ(ReadBytes(video), oldVideo);
        // Nothing else was left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 10);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "povezave"), {}), 2);
    }
}

// Files whose names are not UTF-8 and decode alike (a "č" and an "é" of Latin-2): each output is written
// under its own name, and the scene is only read.
TEST(ExportRunTest, OutputsWhoseNamesAreNotUtf8AreWrittenWhereTheyAreNamed) {
    TemporaryDirectory folder;
    const std::string scene = DefaultSceneBytes();
    WriteBytes(folder / "a\xE9", scene);
    const ProgramBytesAnswer table =
        RunProgramWithBytes({"--trajectory", "a\xE8", "--steps", "3", "a\xE9"}, folder.Path().string());
    EXPECT_EQ(table.status, 0) << table.errors;
    EXPECT_EQ(ReadBytes(folder / "a\xE9"), scene);
    EXPECT_TRUE(ReadBytes(folder / "a\xE8").starts_with("step,body,name,x,y,vx,vy\r\n0,1,Sonce,"));

    const ProgramBytesAnswer picture =
        RunProgramWithBytes({"--picture=b\xE8", "--steps", "3", "a\xE9"}, folder.Path().string());
    EXPECT_EQ(picture.status, 0) << picture.errors;
    EXPECT_EQ(ReadBytes(folder / "a\xE9"), scene);
    EXPECT_TRUE(ReadBytes(folder / "b\xE8").starts_with("\x89PNG"));
    EXPECT_EQ(Entries(folder.Path()), (std::set<std::string>{"a\xE8", "a\xE9", "b\xE8"}));
}

// An output that names the scene, however spelt, would be written over it: refused, before anything is
// written, as outputs that name each other are.
TEST(ExportRunTest, AnOutputThatNamesTheSceneIsRefusedBeforeAnythingIsWritten) {
    TemporaryDirectory folder;
    const std::string scene = DefaultSceneBytes();
    WriteBytes(folder / "s\xE9.nbl", scene);
    std::filesystem::create_directory(folder / "povezave");
    std::filesystem::create_symlink("../s\xE9.nbl", folder / "povezave/mehka");
    std::filesystem::create_hard_link(folder / "s\xE9.nbl", folder / "povezave/trda");
    const std::string table = "nebulor: Tabela in scena ne moreta biti ista datoteka.\n";
    const std::string picture = "nebulor: Slika in scena ne moreta biti ista datoteka.\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--trajectory", "s\xE9.nbl", "--steps", "3", "s\xE9.nbl"}, table},
        {{"--trajectory", "./s\xE9.nbl", "--steps", "3", "s\xE9.nbl"}, table},
        {{"--trajectory", "povezave/trda", "--steps", "3", "s\xE9.nbl"}, table},
        {{"--trajectory", "s\xE9.nbl", "--steps", "3", "povezave/mehka"}, table},
        {{"--picture", "povezave/../s\xE9.nbl", "--steps", "3", "s\xE9.nbl"}, picture},
        {{"--picture", "povezave/mehka", "--steps", "3", "povezave/trda"}, picture},
        // The table alone would be fine, but nothing is written while the picture is refused.
        {{"--trajectory", "tir.csv", "--picture", "povezave/mehka", "--steps", "3", "s\xE9.nbl"}, picture},
    };
    for (const auto& [arguments, message] : cases) {
        std::string line;
        for (const std::string& word : arguments) {
            line += word + ' ';
        }
        SCOPED_TRACE(line);
        const ProgramBytesAnswer answer = RunProgramWithBytes(arguments, folder.Path().string());
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.errors, message);
        EXPECT_EQ(ReadBytes(folder / "s\xE9.nbl"), scene);
        EXPECT_EQ(Entries(folder.Path()), (std::set<std::string>{"povezave", "s\xE9.nbl"}));
        EXPECT_EQ(Entries(folder / "povezave"), (std::set<std::string>{"mehka", "trda"}));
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
    std::vector<char*> environment = EnvironmentWithoutDisplay();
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

// Ctrl+C, a hang-up or a signal to end, in the middle of a run: the old table or video stays whole, written
// in place (a file with a second link) or replaced whole, and nothing is left beside it. The progress line
// is erased before the program says so, and it then ends as the signal ends it.
TEST(ExportRunTest, AnInterruptedRunLeavesTheOldTable) {
    struct Output {
        const char* option;
        const char* name;
        bool fitted = false; // a video in the teaching view, fitted: stopped in its first pass
    };
    const std::pair<int, Output> cases[] = {
        {SIGINT, {"--trajectory", "tir.csv"}},     {SIGTERM, {"--trajectory", "tir.csv"}},
        {SIGHUP, {"--trajectory", "tir.csv"}},     {SIGINT, {"--video", "gibanje.mp4"}},
        {SIGTERM, {"--video", "gibanje.gif"}},     {SIGHUP, {"--video", "gibanje.webm"}},
        {SIGINT, {"--video", "pogled.gif", true}},
    };
    for (const auto& [interruption, output] : cases) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(interruption)) + ", " + output.name +
                         (linked ? ", a second link" : ", one link"));
            TemporaryDirectory folder;
            const std::string table = folder / output.name;
            const std::string oldTable = "staro;1;2\r\n";
            WriteBytes(table, oldTable);
            if (linked) {
                std::filesystem::create_hard_link(table, folder / "povezava");
            }
            std::vector<std::string> words = {output.option, table, "--steps", "100000000"};
            if (output.option == std::string("--video")) {
                // A frame every step: well under way when the signal comes.
                words.insert(words.end(), {"--every", "1", "--size", "64x64"});
            }
            if (output.fitted) {
                words.insert(words.end(), {"--view", "trails", "--fit"});
            }
            words.push_back(NEBULOR_SCENES_DIR "/obroci.nbl");
            const TerminalAnswer answer = RunOnTerminal(words, interruption);
            EXPECT_EQ(answer.signal, interruption);
            const std::string said = "\rnebulor: Prekinjeno; izhodne datoteke so ostale, kot so bile.\r\n";
            ASSERT_GE(answer.terminal.size(), said.size());
            EXPECT_EQ(answer.terminal.substr(answer.terminal.size() - said.size()), said) << answer.terminal;
            EXPECT_EQ(answer.terminal[answer.terminal.size() - said.size() - 1], ' ') << answer.terminal;
            EXPECT_EQ(ReadBytes(table), oldTable);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), linked ? 2 : 1);
            if (output.fitted) {
                // The progress counts the steps of both passes.
                EXPECT_NE(answer.terminal.find(" od 200000000 ("), std::string::npos) << answer.terminal;
            }
        }
    }
}

} // namespace
} // namespace nebulor
