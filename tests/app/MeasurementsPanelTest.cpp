// The Meritve panel as a screen reader reads it, against the tables the real program writes without a window
// for the same scene and steps; and what showing it does, and does not do, to the window and the run.

#include "app/MainWindow.h"
#include "app/ProgramSettings.h"
#include "support/ModalDriver.h"
#include "support/ProgramRun.h"
#include "support/QStringPrinting.h"
#include "support/SceneBytes.h"
#include "support/SurfacePixels.h"
#include "support/TemporaryDirectory.h"
#include "support/TrajectoryCsv.h"
#include "support/WindowControls.h"

#include <QAccessible>
#include <QApplication>
#include <QChartView>
#include <QLineSeries>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nebulor {
namespace {

const std::string ScenesFolder = NEBULOR_SCENES_DIR;

// The rows of the panel's first table and the columns of the table of --quantities, in one order.
const char* const QuantityNames[] = {"Korak",
                                     "Čas",
                                     "Kinetična energija",
                                     "Potencialna energija",
                                     "Skupna energija",
                                     "Relativna sprememba energije",
                                     "Gibalna količina x",
                                     "Gibalna količina y",
                                     "Vrtilna količina okoli težišča",
                                     "Težišče x",
                                     "Težišče y",
                                     "Hitrost težišča x",
                                     "Hitrost težišča y"};
constexpr int QuantityCount = 13;
// The columns of the trajectory table that --elements adds, from speed on, in the panel's order.
constexpr int FirstElementField = 7;

bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// A number as the panel writes it, read back apart from the program's code: the minus sign, the decimal
// separator and a power of ten in superscript digits undone; none for "—".
std::optional<double> PanelNumber(const QString& text, QChar separator) {
    if (text == QStringLiteral("\u2014")) {
        return std::nullopt;
    }
    const QString superscripts =
        QStringLiteral("\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079");
    std::string plain;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(0x2212)) {
            plain += '-';
        } else if (c == separator) {
            plain += '.';
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            plain += '?'; // the other separator: not a number as the user writes it
        } else if (text.mid(i, 3) == QStringLiteral("\u00b710")) {
            plain += 'e';
            i += 2;
        } else if (c == QChar(0x207b)) {
            plain += '-';
        } else if (superscripts.contains(c)) {
            plain += static_cast<char>('0' + superscripts.indexOf(c));
        } else {
            plain += static_cast<char>(c.toLatin1());
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    EXPECT_TRUE(error == std::errc() && end == plain.data() + plain.size()) << text.toStdString();
    return value;
}

// A field of a table written by the program: none where it is empty.
std::optional<double> FieldNumber(const std::string& field, char separator) {
    if (field.empty()) {
        return std::nullopt;
    }
    return Number(field, separator);
}

QAccessibleTableInterface& AccessibleTable(QTableView* view) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(view);
    EXPECT_EQ(node->role(), QAccessible::Table);
    return *node->tableInterface();
}

// The text of a cell, as a screen reader gets it.
QString CellText(QTableView* view, int row, int column) {
    QAccessibleInterface* cell = AccessibleTable(view).cellAt(row, column);
    return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("(none)");
}

// The headers a screen reader says with a cell: its row's, then its column's.
QString CellHeaders(QTableView* view, int row, int column) {
    QAccessibleInterface* cell = AccessibleTable(view).cellAt(row, column);
    if (cell == nullptr || cell->tableCellInterface() == nullptr) {
        return QStringLiteral("(none)");
    }
    const auto rows = cell->tableCellInterface()->rowHeaderCells();
    const auto columns = cell->tableCellInterface()->columnHeaderCells();
    const QString headers = (rows.isEmpty() ? QString() : rows.front()->text(QAccessible::Name)) +
                            QStringLiteral(" | ") +
                            (columns.isEmpty() ? QString() : columns.front()->text(QAccessible::Name));
    // Qt makes these anew for each asker and leaves them to it; only its cache may delete them.
    for (QAccessibleInterface* header : rows + columns) {
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    }
    return headers;
}

// A window with its Start and ticks given by hand and the panel's controls; the panel is not remembered as
// shown from an earlier test.
class PanelWindow {
public:
    explicit PanelWindow(char decimalSeparator = '.') {
        ui.Timer->setInterval(std::chrono::hours(1));
        app.DecimalSeparator = decimalSeparator;
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }

    void Open(const std::string& scene) {
        window.QueueOpen(scene);
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.SceneFileName == scene; }));
        QApplication::processEvents();
    }
    void Start() { QTest::mouseClick(ui.StartButton, Qt::LeftButton); }
    void Tick(int speed) {
        ui.SpeedBar->setValue(speed);
        ui.RunControl->Tick();
    }

    // As Pogled → Meritve does, where the panel is hidden.
    void ShowPanel() {
        if (!panel.ShowAction->isChecked()) {
            panel.ShowAction->trigger();
        }
        EXPECT_TRUE(panel.Panel->isVisible());
    }

    QString Quantity(int row) const { return CellText(panel.SystemTable, row, 0); }
    QString Step() const { return Quantity(0); }

    AppState app;
    MainWindow window{app};
    MainWindowControls ui{window};
    MeasurementsPanelControls panel{window};
};

class MeasurementsPanelTest : public testing::Test {
protected:
    void SetUp() override { ProgramSettings().remove(QStringLiteral("Meritve")); }
    void TearDown() override { ProgramSettings().remove(QStringLiteral("Meritve")); }
};

TEST_F(MeasurementsPanelTest, HiddenByDefaultShownFromPogledBesideTheWindowAndRemembered) {
    auto first = std::make_unique<PanelWindow>();
    QMainWindow& window = first->window;
    const MeasurementsPanelControls& panel = first->panel;
    QStringList menus;
    for (QAction* action : window.menuBar()->actions()) {
        menus << action->text();
    }
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Datoteka"), QStringLiteral("&Nastavitve"),
                                  QStringLiteral("Po&gled"), QStringLiteral("&Pomoč")}));
    EXPECT_TRUE(panel.ViewMenu->actions().contains(panel.ShowAction));
    EXPECT_EQ(panel.ShowAction->text(), QStringLiteral("&Meritve"));
    EXPECT_TRUE(panel.ShowAction->isCheckable());
    EXPECT_FALSE(panel.ShowAction->isChecked());
    EXPECT_FALSE(panel.Panel->isVisible());
    const QSize windowSize = window.size();
    EXPECT_EQ(first->ui.DrawingSurface->size(), QSize(700, 400));

    // Alt+G opens Pogled, M shows the panel: a window of its own, so the surface keeps its size.
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.ViewMenu->isVisible(); }));
    QTest::keyClick(panel.ViewMenu, Qt::Key_M);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Panel->isVisible(); }));
    EXPECT_TRUE(panel.ShowAction->isChecked());
    EXPECT_TRUE(panel.Panel->isFloating());
    EXPECT_TRUE(panel.Panel->isWindow());
    EXPECT_EQ(first->ui.DrawingSurface->size(), QSize(700, 400));
    EXPECT_EQ(window.size(), windowSize);
    EXPECT_GE(panel.Panel->geometry().left(), window.geometry().left() + 100);
    EXPECT_EQ(panel.Panel->windowTitle(), QStringLiteral("Meritve"));

    // The next start of the program shows it again, and shows it no more once hidden.
    first.reset();
    auto second = std::make_unique<PanelWindow>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->panel.Panel->isVisible(); }));
    EXPECT_TRUE(second->panel.ShowAction->isChecked());
    EXPECT_EQ(second->ui.DrawingSurface->size(), QSize(700, 400));
    second->panel.ShowAction->trigger();
    EXPECT_FALSE(second->panel.Panel->isVisible());
    second.reset();
    PanelWindow third;
    QTest::qWait(100);
    EXPECT_FALSE(third.panel.Panel->isVisible());
}

// The system's values are the quantities table's bit for bit, the bodies' the trajectory table's to the six
// digits shown, the measured period exactly; "—" where the table has an empty field.
void ExpectPanelRows(const PanelWindow& w, const std::vector<std::string>& quantities,
                     const std::vector<std::vector<std::string>>& trajectory, std::size_t& trajectoryRow,
                     char separator) {
    const QChar shownSeparator = QLatin1Char(separator);
    ASSERT_EQ(quantities.size(), static_cast<std::size_t>(QuantityCount));
    EXPECT_EQ(w.Step(), QString::fromStdString(quantities[0]));
    for (int row = 1; row < QuantityCount; ++row) {
        SCOPED_TRACE(QuantityNames[row]);
        const auto shown = PanelNumber(w.Quantity(row), shownSeparator);
        const auto written = FieldNumber(quantities[row], separator);
        ASSERT_EQ(shown.has_value(), written.has_value()) << w.Quantity(row).toStdString();
        if (shown) {
            EXPECT_TRUE(SameBits(*shown, *written))
                << w.Quantity(row).toStdString() << " " << quantities[row];
        }
    }
    const int bodies = w.app.Simulation.BodyCount;
    EXPECT_EQ(AccessibleTable(w.panel.BodyTable).rowCount(), bodies);
    for (int body = 1; body <= bodies; ++body, ++trajectoryRow) {
        SCOPED_TRACE(testing::Message() << "body " << body);
        ASSERT_LT(trajectoryRow, trajectory.size());
        const std::vector<std::string>& fields = trajectory[trajectoryRow];
        ASSERT_EQ(fields.size(), 13u);
        EXPECT_EQ(fields[0], quantities[0]);
        for (int column = 0; column < 5; ++column) {
            const QString text = CellText(w.panel.BodyTable, body - 1, column);
            const auto shown = PanelNumber(text, shownSeparator);
            const auto written = FieldNumber(fields[FirstElementField + column], separator);
            ASSERT_EQ(shown.has_value(), written.has_value()) << column << ": " << text.toStdString();
            if (shown) {
                // Six significant digits, rounded to nearest: within half a unit of the sixth.
                EXPECT_LE(std::fabs(*shown - *written), 5e-6 * std::fabs(*written))
                    << column << ": " << text.toStdString() << " " << fields[FirstElementField + column];
            }
        }
        const std::string measured = fields[FirstElementField + 5];
        EXPECT_EQ(CellText(w.panel.BodyTable, body - 1, 5),
                  measured.empty() ? QStringLiteral("\u2014") : QString::fromStdString(measured));
    }
}

TEST_F(MeasurementsPanelTest, ShowsTheQuantitiesTableAtTheSameStepThroughTheAccessibilityTree) {
    TemporaryDirectory folder;
    // The help's circular orbit, its numbers written with a decimal comma.
    const std::string circle = folder / "krog.nbl";
    WriteBytes(circle, SceneBytes("2", {"Sonce", "0", "0", "0", "0", "399", "8", "Planet", "66,72", "0", "0",
                                        "20", "1", "3"}));
    const struct {
        std::string scene;
        int speed;
        int ticks;
        char separator;
        const char* locale; // the program's, which gives it the same separator
    } cases[] = {
        {ScenesFolder + "/soncni-sistem.nbl", 37, 6, '.', "C.UTF-8"},
        // Past the first whole turn (671 steps), so that a measured period shows.
        {circle, 100, 8, ',', "sl_SI.UTF-8"},
        // One body of mass among 24 without: energies 0, no relative change, 24 orbits.
        {ScenesFolder + "/obroci.nbl", 100, 3, '.', "C.UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string quantities = folder / "kolicine.csv";
        const std::string trajectory = folder / "tir.csv";
        const ProgramAnswer answer = RunProgram(
            {QStringLiteral("--quantities"), QString::fromStdString(quantities),
             QStringLiteral("--trajectory"), QString::fromStdString(trajectory), QStringLiteral("--elements"),
             QStringLiteral("--steps"), QString::number(c.speed * c.ticks), QStringLiteral("--every"),
             QString::number(c.speed), QString::fromStdString(c.scene)},
            {{QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale)}});
        ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
        const char fieldSeparator = c.separator == ',' ? ';' : ',';
        const auto quantityLines = CsvLines(quantities, fieldSeparator);
        const auto trajectoryLines = CsvLines(trajectory, fieldSeparator);
        ASSERT_EQ(quantityLines.size(), static_cast<std::size_t>(c.ticks + 2));

        PanelWindow w(c.separator);
        w.Open(c.scene);
        w.ShowPanel();
        w.Start();
        std::size_t trajectoryRow = 1;
        for (int tick = 0; tick <= c.ticks; ++tick) {
            SCOPED_TRACE(testing::Message() << "tick " << tick);
            if (tick > 0) {
                w.Tick(c.speed);
            }
            ExpectPanelRows(w, quantityLines[tick + 1], trajectoryLines, trajectoryRow, c.separator);
        }
        EXPECT_EQ(trajectoryRow, trajectoryLines.size());
    }
}

TEST_F(MeasurementsPanelTest, TheTablesAreReadWithTheirHeadersAndUnits) {
    PanelWindow w(',');
    w.Open(ScenesFolder + "/soncni-sistem.nbl");
    w.ShowPanel();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.panel.SystemTable)->text(QAccessible::Name),
              QStringLiteral("Količine sistema"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.panel.BodyTable)->text(QAccessible::Name),
              QStringLiteral("Meritve teles"));
    QAccessibleTableInterface& system = AccessibleTable(w.panel.SystemTable);
    ASSERT_EQ(system.rowCount(), QuantityCount);
    ASSERT_EQ(system.columnCount(), 2);
    for (int row = 0; row < QuantityCount; ++row) {
        EXPECT_EQ(CellHeaders(w.panel.SystemTable, row, 0),
                  QString::fromUtf8(QuantityNames[row]) + QStringLiteral(" | Vrednost"));
    }
    // Before Start, the start configuration at step 0. From the scene's cells: kinetic energy
    // (1·71² + 2·53² + 3·44² + 2·36²) / 2 = 9529,5; momentum x 2·(−53) + 2·36 = −34.
    EXPECT_EQ(w.Step(), QStringLiteral("0"));
    EXPECT_EQ(w.Quantity(2), QStringLiteral("9529,5"));
    EXPECT_EQ(w.Quantity(5), QStringLiteral("0"));
    EXPECT_EQ(w.Quantity(6), QStringLiteral("\u221234"));
    // Every row's unit, in the table's units: length in pixels, time in 32 steps, mass as the table's.
    const QString energy = QStringLiteral("masa \u00b7 pika\u00b2 / (32 korakov)\u00b2");
    const QString momentum = QStringLiteral("masa \u00b7 pika / 32 korakov");
    const QString velocity = QStringLiteral("pika / 32 korakov");
    const QString units[QuantityCount] = {QStringLiteral("korak"),
                                          QStringLiteral("32 korakov"),
                                          energy,
                                          energy,
                                          energy,
                                          QStringLiteral("brez enote"),
                                          momentum,
                                          momentum,
                                          QStringLiteral("masa \u00b7 pika\u00b2 / 32 korakov"),
                                          QStringLiteral("pika"),
                                          QStringLiteral("pika"),
                                          velocity,
                                          velocity};
    for (int row = 0; row < QuantityCount; ++row) {
        EXPECT_EQ(CellText(w.panel.SystemTable, row, 1), units[row]) << QuantityNames[row];
    }
    QAccessibleInterface* kinetic = system.cellAt(2, 0);
    EXPECT_EQ(kinetic->text(QAccessible::Description),
              QStringLiteral("Kinetična energija, masa \u00b7 pika\u00b2 / (32 korakov)\u00b2"));

    QAccessibleTableInterface& bodies = AccessibleTable(w.panel.BodyTable);
    ASSERT_EQ(bodies.rowCount(), 5);
    ASSERT_EQ(bodies.columnCount(), 6);
    EXPECT_EQ(CellHeaders(w.panel.BodyTable, 1, 0),
              QStringLiteral("Telo 2 (Merkur) | Hitrost, pik na 32 korakov"));
    EXPECT_EQ(CellHeaders(w.panel.BodyTable, 3, 5),
              QStringLiteral("Telo 4 (Zemlja) | Izmerjeni obhodni čas, korakov"));
    EXPECT_EQ(bodies.cellAt(3, 3)->text(QAccessible::Description),
              QStringLiteral("Telo 4 (Zemlja), Izsrednost"));
    // The heaviest body has no orbit about itself; no turn is measured before Start.
    for (int column = 1; column < 6; ++column) {
        EXPECT_EQ(CellText(w.panel.BodyTable, 0, column), QStringLiteral("\u2014")) << column;
    }
    EXPECT_EQ(CellText(w.panel.BodyTable, 1, 1), QStringLiteral("40"));
    EXPECT_EQ(CellText(w.panel.BodyTable, 1, 5), QStringLiteral("\u2014"));
}

// What the help's worked example tells the reader to look for on the panel.
TEST_F(MeasurementsPanelTest, TheHelpsCircularOrbitReadsAsTheHelpSays) {
    TemporaryDirectory folder;
    const std::string circle = folder / "krog.nbl";
    WriteBytes(circle, SceneBytes("2", {"Sonce", "0", "0", "0", "0", "399", "8", "Planet", "66,72", "0", "0",
                                        "20", "1", "3"}));
    PanelWindow w(',');
    w.Open(circle);
    w.ShowPanel();
    w.Start();
    const QChar comma = QLatin1Char(',');
    EXPECT_EQ(w.Quantity(2), QStringLiteral("200"));
    EXPECT_NEAR(*PanelNumber(w.Quantity(3), comma), -399.0, 1e-9);
    EXPECT_NEAR(*PanelNumber(w.Quantity(4), comma), -199.0, 1e-9);
    EXPECT_EQ(CellText(w.panel.BodyTable, 1, 1), QStringLiteral("66,72"));
    EXPECT_EQ(CellText(w.panel.BodyTable, 1, 2), QStringLiteral("66,72"));
    // 2π · 66,72 / 20 time units of 32 steps: 670,7426 steps; a circle.
    EXPECT_EQ(CellText(w.panel.BodyTable, 1, 4), QStringLiteral("670,743"));
    EXPECT_NEAR(*PanelNumber(CellText(w.panel.BodyTable, 1, 3), comma), 0.0, 1e-9);
    for (int tick = 0; tick < 7; ++tick) {
        w.Tick(100);
        EXPECT_LT(std::fabs(*PanelNumber(w.Quantity(5), comma)), 1e-4);
    }
    EXPECT_EQ(w.Step(), QStringLiteral("700"));
    EXPECT_EQ(CellText(w.panel.BodyTable, 1, 5), QStringLiteral("671"));
    // Nearly a circle: the step's velocity lags its position by half a step.
    EXPECT_NEAR(*PanelNumber(CellText(w.panel.BodyTable, 1, 3), comma), 0.0, 2e-3);
}

struct RunSnapshot {
    SimulationState state;
    std::vector<Pixel> picture;
};

bool SameState(const SimulationState& a, const SimulationState& b) {
    bool same = a.BodyCount == b.BodyCount && a.CurrentBuffer == b.CurrentBuffer &&
                a.NextBuffer == b.NextBuffer && a.Running == b.Running;
    const auto sameVector = [](const Vector2& u, const Vector2& v) {
        return SameBits(u.x, v.x) && SameBits(u.y, v.y);
    };
    for (int body = 0; body <= MaxBodies; ++body) {
        for (const auto& buffer : {0, 1, 2}) {
            same = same && sameVector(a.Positions[buffer][body], b.Positions[buffer][body]);
        }
        same = same && sameVector(a.Velocities[body], b.Velocities[body]) &&
               sameVector(a.StartVelocities[body], b.StartVelocities[body]) &&
               sameVector(a.Accelerations[body], b.Accelerations[body]) &&
               SameBits(a.Masses[body], b.Masses[body]) && a.Radii[body] == b.Radii[body];
    }
    return same;
}

TEST_F(MeasurementsPanelTest, ShowingAndHidingNeverDisturbsTheRunAndAHiddenPanelComputesNothing) {
    const std::string scene = ScenesFolder + "/soncni-sistem.nbl";
    constexpr int Ticks = 40;
    // The same run twice: once with the panel hidden throughout, once with it shown and hidden, paused and
    // continued, along the way.
    const auto run = [&](bool toggling) {
        PanelWindow w;
        w.Open(scene);
        w.Start();
        for (int tick = 1; tick <= Ticks; ++tick) {
            if (toggling && tick % 7 == 3) {
                w.panel.ShowAction->trigger();
                if (w.panel.Panel->isVisible()) {
                    // Taken up where the run is.
                    EXPECT_EQ(w.Step(), QString::number(100 * (tick - 1)));
                } else {
                    const QString step = w.Step();
                    w.Tick(100);
                    w.Tick(100);
                    // Hidden, it follows nothing: its values stay where they were.
                    EXPECT_EQ(w.Step(), step);
                    tick += 2;
                }
            }
            if (toggling && tick == 20) {
                w.ui.StopButton->click();
                w.panel.ShowAction->trigger();
                w.panel.ShowAction->trigger();
                w.ui.StopButton->click();
            }
            w.Tick(100);
        }
        QApplication::processEvents();
        return RunSnapshot{w.app.Simulation, Pixels(w.app.Display)};
    };
    const RunSnapshot plain = run(false);
    const RunSnapshot toggled = run(true);
    EXPECT_TRUE(SameState(plain.state, toggled.state));
    EXPECT_TRUE(plain.picture == toggled.picture);
}

TEST_F(MeasurementsPanelTest, AHaltOrAnArithmeticErrorFreezesTheValuesAtTheLastStep) {
    TemporaryDirectory folder;
    // 1e308 + 3.125e306 k leaves the double range in step 26; the table ends at step 25.
    const std::string runaway = folder / "ven.nbl";
    WriteBytes(runaway, SceneBytes("2", {"Ubežnik", "1e308", "0", "1e308", "0", "1", "1", "Mirni", "0", "0",
                                         "0", "0", "1", "1"}));
    const struct {
        std::string scene;
        int speed;
        bool fails;
    } cases[] = {
        {ScenesFolder + "/trk.nbl", 100, false},
        {runaway, 10, true}, // the fault six steps into the third tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string quantities = folder / "kolicine.csv";
        const std::string trajectory = folder / "tir.csv";
        const ProgramAnswer answer =
            RunProgram({QStringLiteral("--quantities"), QString::fromStdString(quantities),
                        QStringLiteral("--trajectory"), QString::fromStdString(trajectory),
                        QStringLiteral("--elements"), QStringLiteral("--steps"), QStringLiteral("1000000"),
                        QStringLiteral("--every"), QString::number(c.speed), QString::fromStdString(c.scene)},
                       {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}});
        ASSERT_EQ(answer.status, c.fails ? 1 : 0) << answer.Both().toStdString();
        const auto quantityLines = CsvLines(quantities, ',');
        const auto trajectoryLines = CsvLines(trajectory, ',');
        ASSERT_GE(quantityLines.size(), 3u);

        PanelWindow w;
        w.Open(c.scene);
        w.ShowPanel();
        w.Start();
        bool told = false;
        if (c.fails) {
            WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
                told = true;
                box.accept();
            });
        }
        int ticks = 0;
        while (w.ui.RunControl->State() == RunController::RunState::Running && ticks < 100000) {
            w.Tick(c.speed);
            ++ticks;
        }
        EXPECT_EQ(told, c.fails);
        EXPECT_EQ(w.ui.RunControl->State(), RunController::RunState::Idle);
        std::size_t lastBodies =
            trajectoryLines.size() - static_cast<std::size_t>(w.app.Simulation.BodyCount);
        ExpectPanelRows(w, quantityLines.back(), trajectoryLines, lastBodies, '.');
        if (c.fails) {
            EXPECT_EQ(w.Step(), QStringLiteral("25"));
        }
        // Later ticks change nothing; neither does hiding and showing the panel again.
        const QString kinetic = w.Quantity(2);
        w.ui.RunControl->Tick();
        w.panel.ShowAction->trigger();
        w.panel.ShowAction->trigger();
        QApplication::processEvents();
        EXPECT_EQ(w.Step(), QString::fromStdString(quantityLines.back()[0]));
        EXPECT_EQ(w.Quantity(2), kinetic);
    }
}

TEST_F(MeasurementsPanelTest, TheGraphFollowsEveryTickInBoundedMemory) {
    PanelWindow w;
    w.Open(ScenesFolder + "/soncni-sistem.nbl");
    w.ShowPanel();
    auto* view = qobject_cast<QChartView*>(w.panel.Graph);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->chart()->series().size(), 1);
    auto* line = qobject_cast<QLineSeries*>(view->chart()->series().front());
    ASSERT_NE(line, nullptr);
    w.Start();
    // Not a multiple of the stride the points are kept at by then (8): the latest is drawn all the same.
    constexpr int Ticks = 3001;
    for (int tick = 0; tick < Ticks; ++tick) {
        w.Tick(1);
    }
    // Drawn once its time has come.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return line->count() > 0 && line->at(line->count() - 1).x() == Ticks; }));
    EXPECT_LE(line->count(), 513);
    EXPECT_GE(line->count(), 256);
    EXPECT_EQ(line->at(0).x(), 0.0);
    EXPECT_EQ(line->at(0).y(), 0.0);
    for (int point = 1; point < line->count(); ++point) {
        EXPECT_GT(line->at(point).x(), line->at(point - 1).x());
    }
    // The last point is the relative change the table shows for the last step.
    EXPECT_TRUE(SameBits(line->at(line->count() - 1).y(), *PanelNumber(w.Quantity(5), QLatin1Char('.'))));

    // Another curve, the same steps.
    w.panel.GraphChoice->setCurrentIndex(1);
    emit w.panel.GraphChoice->activated(1);
    EXPECT_TRUE(SameBits(line->at(line->count() - 1).y(), *PanelNumber(w.Quantity(2), QLatin1Char('.'))));
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("Meritve/graf")).toInt(), 1);
}

TEST_F(MeasurementsPanelTest, F6TakesTheKeyboardToThePanelAndBack) {
    PanelWindow w;
    w.ShowPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.panel.Panel));
    // Showing it leaves the keyboard where it was.
    EXPECT_EQ(QApplication::focusWidget(), w.ui.SpeedBar)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QTest::keyClick(w.ui.SpeedBar, Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.panel.SystemTable; }));
    QTest::keyClick(w.panel.SystemTable, Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.ui.SpeedBar; }));
}

} // namespace
} // namespace nebulor
