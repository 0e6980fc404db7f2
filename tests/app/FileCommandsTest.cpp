#include "app/MainWindow.h"

#include "files/FileError.h"
#include "simulation/NumberConversion.h"
#include "support/ModalDriver.h"
#include "support/QStringPrinting.h"
#include "support/SceneBytes.h"
#include "support/SurfacePixels.h"
#include "support/TemporaryDirectory.h"
#include "support/WindowControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

const std::string DefaultScene = DefaultSceneBytes();

// Types the name into the dialog's file name field and presses Enter, as a user would.
void TypeFileName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog did not accept " << name.toStdString();
        dialog.reject();
    }
}

void AnswerFileDialog(const std::string& path) {
    WhenModalOpens<QFileDialog>(
        [path](QFileDialog& dialog) { TypeFileName(dialog, QString::fromStdString(path)); });
}

void CancelFileDialog() {
    WhenModalOpens<QFileDialog>([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
}

// What a failed command must leave alone.
struct Snapshot {
    std::vector<std::string> cells;
    int colCount;
    std::vector<double> numbers;
    std::vector<Pixel> picture;
    QString caption;

    bool operator==(const Snapshot&) const = default;
};

class FileCommandsTest : public testing::Test {
protected:
    FileCommandsTest() {
        // What the settings dialog does when it is created at start-up.
        InitialiseBodyTable(state.Table, state.Simulation);
        window.show();
    }

    Snapshot Take() const {
        Snapshot snapshot;
        for (int column = 0; column <= 4; ++column) {
            for (int row = 0; row < BodyTable::RowCount; ++row) {
                snapshot.cells.push_back(state.Table.Cell(column, row));
            }
        }
        snapshot.colCount = state.Table.ColCount();
        const SimulationState& s = state.Simulation;
        snapshot.numbers = {static_cast<double>(s.BodyCount), static_cast<double>(s.CurrentBuffer)};
        for (int body = 1; body <= 3; ++body) {
            snapshot.numbers.insert(snapshot.numbers.end(),
                                    {s.Positions[0][body].x, s.Positions[0][body].y,
                                     s.StartVelocities[body].x, s.StartVelocities[body].y, s.Masses[body],
                                     double(s.Radii[body])});
        }
        const Surface& surface = state.Display;
        snapshot.picture.assign(surface.Bits(), surface.Bits() + surface.Width() * surface.Height());
        snapshot.caption = window.windowTitle();
        return snapshot;
    }

    // The pixel of the picture at a point of the scene (origin at the centre, y upwards).
    Pixel ScenePixel(int x, int y) const {
        return state.Display.PixelAt(ui.DrawingSurface->width() / 2 + x, ui.DrawingSurface->height() / 2 - y);
    }

    void PretendRunning() {
        state.Simulation.Running = true;
        ui.StopButton->setEnabled(true);
    }

    // The text of the error box that the command shows, without the breaks it gets for wrapping.
    template <typename Command> static QString BoxTextOf(Command command) {
        QString text;
        WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
            text = box.text().remove(QChar(0x200B));
            box.button(QMessageBox::Ok)->click();
        });
        command();
        return text;
    }

    // The FileError or ConversionError message that the command throws, empty when it succeeds.
    template <typename Command> static std::string Failure(Command command) {
        try {
            command();
        } catch (const FileError& error) {
            return error.what();
        } catch (const ConversionError& error) {
            return error.what();
        }
        return "";
    }

    AppState state;
    MainWindow window{state};
    MainWindowControls ui{window};
    TemporaryDirectory directory;
};

TEST_F(FileCommandsTest, MenuCommandsThroughTheRealDialogs) {
    // Save As: a name typed without extension gets ".nbl".
    const std::string saved = directory / "scene.nbl";
    AnswerFileDialog(directory / "scene");
    ui.SaveAsAction->trigger();
    EXPECT_EQ(ReadBytes(saved), DefaultScene);
    EXPECT_EQ(state.SceneFileName, saved);
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + saved));

    // Open restores the table; the column headers become bare numbers.
    state.Table.SetCell(1, NameRow, "Zvezda");
    state.Table.SetCell(2, MassRow, "5");
    AnswerFileDialog(saved);
    ui.OpenAction->trigger();
    EXPECT_EQ(state.Table.Cell(1, NameRow), "Sonce");
    EXPECT_EQ(state.Table.Cell(2, MassRow), "1");
    EXPECT_EQ(state.Table.Cell(1, HeaderRow), "1");
    EXPECT_EQ(state.Table.Cell(2, HeaderRow), "2");

    // A name that does not exist: the error box; the caption and the name stay, so Save writes to the
    // file opened before.
    const std::string missing = directory / "new.nbl";
    AnswerFileDialog(missing);
    EXPECT_EQ(BoxTextOf([&] { ui.OpenAction->trigger(); }), QStringLiteral("File not found."));
    EXPECT_EQ(state.SceneFileName, saved);
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + saved));
    state.Table.SetCell(1, NameRow, "Zvezda");
    ui.SaveAction->trigger();
    EXPECT_EQ(ReadBytes(saved), "2\r\nZvezda" + DefaultScene.substr(8));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + saved));
}

TEST_F(FileCommandsTest, DialogSettings) {
    const auto checkOpen = [](QFileDialog& open) {
        EXPECT_EQ(open.objectName(), QStringLiteral("OpenDialog1"));
        EXPECT_EQ(open.windowTitle(), QStringLiteral("Odpri"));
        EXPECT_EQ(open.nameFilters(), QStringList{QStringLiteral("Nebulor (*.nbl)")});
        EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(open.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(open.defaultSuffix(), QStringLiteral("nbl"));
        EXPECT_TRUE(open.testOption(QFileDialog::DontUseNativeDialog));
    };
    const auto checkSave = [](QFileDialog& save) {
        EXPECT_EQ(save.objectName(), QStringLiteral("SaveDialog1"));
        EXPECT_EQ(save.windowTitle(), QFileDialog::tr("Save As")); // Qt's own title for a save dialog
        EXPECT_EQ(save.nameFilters(), QStringList{QStringLiteral("Nebulor(*.nbl)")});
        EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(save.defaultSuffix(), QStringLiteral("nbl"));
        EXPECT_TRUE(save.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
    };
    const struct {
        const char* name;
        void (MainWindow::*command)();
        std::function<void(QFileDialog&)> check;
    } commands[] = {
        {"Open", &MainWindow::OpenScene, checkOpen},
        {"Save As", &MainWindow::SaveSceneAs, checkSave},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QStringList patterns;
        WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            c.check(dialog);
            // Qt must read the patterns out of both descriptions, with and without the space.
            patterns = dialog.findChild<QFileSystemModel*>()->nameFilters();
            dialog.reject();
        });
        (window.*c.command)();
        EXPECT_EQ(patterns, QStringList{QStringLiteral("*.nbl")});
        // Closed, the dialog is gone with the model that watched its folder.
        EXPECT_TRUE(window.findChildren<QFileDialog*>().isEmpty());
        EXPECT_TRUE(window.findChildren<QFileSystemModel*>().isEmpty());
    }
}

TEST_F(FileCommandsTest, BothDialogsOfferTheExampleScenesBesideTheUsualPlaces) {
    // The window looks for the examples when it is made, as in the build tree, where they lie beside it.
    const QString examples = QCoreApplication::applicationDirPath() + QStringLiteral("/scenes");
    const bool hadExamples = QFileInfo::exists(examples);
    ASSERT_TRUE(QDir().mkpath(examples));
    AppState ownState;
    MainWindow own(ownState);
    EXPECT_EQ(own.ExampleScenesFolderName(), examples);
    for (void (MainWindow::*command)() : {&MainWindow::OpenScene, &MainWindow::SaveSceneAs}) {
        QList<QUrl> places;
        WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            places = dialog.sidebarUrls();
            dialog.reject();
        });
        (own.*command)();
        // Qt keeps the side bar in the user's settings, so it may hold more.
        for (const QUrl& place : {QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath()),
                                  QUrl::fromLocalFile(examples)}) {
            EXPECT_EQ(places.count(place), 1) << place.toString().toStdString();
        }
        // Those settings are every Qt program's: the examples stay out of them.
        const QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
        const QStringList saved = shared.value(QStringLiteral("FileDialog/shortcuts")).toStringList();
        EXPECT_FALSE(saved.isEmpty());
        EXPECT_FALSE(saved.contains(QUrl::fromLocalFile(examples).toString()))
            << saved.join(' ').toStdString();
    }
    if (!hadExamples) {
        QDir().rmdir(examples);
    }
}

TEST_F(FileCommandsTest, EachDialogProposesTheNameLastChosenInIt) {
    const std::string saved = directory / "saved.nbl";
    const std::string opened = directory / "opened.nbl";
    WriteBytes(opened, DefaultScene);
    // Before any choice, a dialog proposes the folder it was left in, cancelled or not.
    const QString folder = QString::fromStdString(directory.Path().string());
    QString reopenedIn;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(folder);
        dialog.reject();
    });
    window.OpenScene();
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        reopenedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    window.OpenScene();
    EXPECT_EQ(reopenedIn, folder);

    AnswerFileDialog(saved);
    window.SaveSceneAs();
    AnswerFileDialog(opened);
    window.OpenScene();

    QStringList proposed;
    const auto readProposal = [&](QFileDialog& dialog) {
        proposed << dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text()
                 << dialog.directory().absolutePath();
        dialog.reject();
    };
    WhenModalOpens<QFileDialog>(readProposal);
    window.SaveSceneAs();
    WhenModalOpens<QFileDialog>(readProposal);
    window.OpenScene();
    EXPECT_EQ(proposed,
              (QStringList{QStringLiteral("saved.nbl"), folder, QStringLiteral("opened.nbl"), folder}));
}

// Enter in the file name field while its completion list is open: the list goes with the dialog, and with
// it the grab of the mouse and the keyboard.
TEST_F(FileCommandsTest, TheCompletionListGoesWithTheDialog) {
    const std::string scene = directory / "scene.nbl";
    WriteBytes(scene, DefaultScene);
    bool listShown = false;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // As a user types: the list comes once the model has read the folder typed so far.
        QTest::keyClicks(edit, QString::fromStdString(directory / "sc"), Qt::NoModifier, 20);
        listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        QWidget* typedInto = listShown ? QApplication::activePopupWidget() : edit;
        QTest::keyClicks(typedInto, QStringLiteral("ene.nbl"));
        QTest::keyClick(typedInto, Qt::Key_Return);
    });
    window.OpenScene();
    EXPECT_TRUE(listShown);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(state.SceneFileName, scene);
}

TEST_F(FileCommandsTest, CancelEndsTheRunAndChangesNothingElse) {
    const std::pair<const char*, void (MainWindow::*)()> commands[] = {
        {"Open", &MainWindow::OpenScene},
        {"Save", &MainWindow::SaveScene},
        {"Save As", &MainWindow::SaveSceneAs},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        PretendRunning();
        const Snapshot before = Take();
        CancelFileDialog();
        (window.*command)();
        EXPECT_FALSE(state.Simulation.Running);
        EXPECT_FALSE(ui.StopButton->isEnabled());
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(state.SceneFileName, "");
    }
    EXPECT_TRUE(fs::is_empty(directory.Path()));
}

TEST_F(FileCommandsTest, OpenShowsTheSceneFromItsStart) {
    const std::string path = directory / "one.nbl";
    WriteBytes(path, "1\nZvezda\n100\n50\n 3\n-4\n900\n5\n");
    ASSERT_EQ(ScenePixel(0, 0), Blue);  // the default sun
    state.Simulation.CurrentBuffer = 2; // as after some steps of a run
    PretendRunning();
    AnswerFileDialog(path);
    window.OpenScene();

    EXPECT_FALSE(state.Simulation.Running);
    EXPECT_EQ(state.Simulation.BodyCount, 1);
    EXPECT_EQ(state.Table.ColCount(), 2);
    EXPECT_EQ(state.Table.Cell(1, HeaderRow), "1");
    EXPECT_EQ(state.Simulation.Positions[0][1].x, 100.0);
    EXPECT_EQ(state.Simulation.Positions[0][1].y, 50.0);
    EXPECT_EQ(state.Simulation.StartVelocities[1].x, 3.0);
    EXPECT_EQ(state.Simulation.StartVelocities[1].y, -4.0);
    EXPECT_EQ(state.Simulation.Masses[1], 900.0);
    EXPECT_EQ(state.Simulation.Radii[1], 5);
    EXPECT_EQ(state.Simulation.CurrentBuffer, 0);
    // The one body is drawn blue inside a black ring, 100 right of and 50 above the centre; the
    // sun that stood at the centre is gone.
    EXPECT_EQ(ScenePixel(100, 50), Blue);
    EXPECT_EQ(ScenePixel(0, 0), White);
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + path));
    EXPECT_EQ(state.SceneFileName, path);
}

TEST_F(FileCommandsTest, OpenEmptyFile) {
    const std::string path = directory / "empty.nbl";
    WriteBytes(path, "");
    AnswerFileDialog(path);
    window.OpenScene();
    EXPECT_EQ(state.Simulation.BodyCount, 0);
    EXPECT_EQ(state.Table.ColCount(), 1);
    const Snapshot after = Take();
    EXPECT_TRUE(std::all_of(after.picture.begin(), after.picture.end(), [](Pixel p) { return p == White; }));
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + path));
}

TEST_F(FileCommandsTest, FailedOpenChangesNothingAndSaveStillWritesTheEarlierFile) {
    const std::string earlier = directory / "earlier.nbl";
    WriteBytes(earlier, DefaultScene);
    AnswerFileDialog(earlier);
    window.OpenScene();
    state.Table.SetCell(1, NameRow, "Zvezda");

    const std::string manyBodies = NumberedSceneBytes(26);
    struct Case {
        const char* name;
        std::string bytes; // written to the file unless empty
        const char* message;
    };
    const Case cases[] = {
        {"missing file", "", "File not found"},
        {"count not a number", "3.0\r\nA\r\n", "Invalid numeric input"},
        {"too many bodies", manyBodies, "Scene file holds 26 bodies; at most 25 are allowed"},
        {"unreadable", "", "I/O error 5"},
        {"pipe", "", "File access denied"},
        {"endless device", "", "File access denied"},
    };
    // Reading this process's memory from its start fails as a bad disk would. Nobody writes to the
    // pipe, and /dev/zero never ends: either would hang a reader that waits for the end.
    fs::create_symlink("/proc/self/mem", directory / "unreadable.nbl");
    ASSERT_EQ(mkfifo((directory / "pipe.nbl").c_str(), 0666), 0);
    fs::create_symlink("/dev/zero", directory / "endless device.nbl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = directory / (std::string(c.name) + ".nbl");
        if (!c.bytes.empty()) {
            WriteBytes(path, c.bytes);
        }
        const Snapshot before = Take();
        AnswerFileDialog(path);
        EXPECT_EQ(Failure([&] { window.OpenScene(); }), c.message);
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(state.SceneFileName, earlier);
    }

    window.SaveScene();
    EXPECT_EQ(ReadBytes(earlier), "2\r\nZvezda" + DefaultScene.substr(8));
    EXPECT_EQ(ReadBytes(directory / "too many bodies.nbl"), manyBodies);
    EXPECT_EQ(ReadBytes(directory / "count not a number.nbl"), "3.0\r\nA\r\n");
    EXPECT_FALSE(fs::exists(directory / "missing file.nbl"));
}

TEST_F(FileCommandsTest, ConversionErrorAfterOpenKeepsTheTextsForCorrectionInTheOpenedFile) {
    const std::string earlier = directory / "earlier.nbl";
    WriteBytes(earlier, DefaultScene);
    AnswerFileDialog(earlier);
    window.OpenScene();

    // Body 2's vy is not a number: body 1 and body 2's x, y and vx are converted, nothing after.
    const std::string path = directory / "bad.nbl";
    const std::string bad =
        SceneBytes("2", {"A", "1", "2", "3", "4", "5", "6", "B", "7", "8", "9", "abc", "10", "11"});
    WriteBytes(path, bad);
    state.Simulation.CurrentBuffer = 1;
    const Snapshot before = Take();
    AnswerFileDialog(path);
    EXPECT_EQ(Failure([&] { window.OpenScene(); }), "'abc' is not a valid floating point value");

    const Snapshot after = Take();
    EXPECT_EQ(state.Table.Cell(2, VyRow), "abc");
    EXPECT_EQ(state.Table.Cell(2, RadiusRow), "11");
    const SimulationState& s = state.Simulation;
    EXPECT_EQ(s.Masses[1], 5.0);
    EXPECT_EQ(s.Radii[1], 6);
    EXPECT_EQ(s.Positions[0][2].x, 7.0);
    EXPECT_EQ(s.StartVelocities[2].x, 9.0);
    EXPECT_EQ(s.StartVelocities[2].y, 15.0); // the default comet's, unchanged
    EXPECT_EQ(s.Masses[2], 1.0);
    EXPECT_EQ(s.CurrentBuffer, 1);
    EXPECT_TRUE(after.picture == before.picture);
    // The table holds the opened file's texts, so the caption and Save name that file.
    EXPECT_EQ(after.caption, QString::fromStdString("Nebulor -- " + path));
    EXPECT_EQ(state.SceneFileName, path);

    // Corrected and saved: the opened file gets the correction, the earlier one stays as it was.
    state.Table.SetCell(2, VyRow, "-1");
    window.SaveScene();
    EXPECT_EQ(ReadBytes(path),
              SceneBytes("2", {"A", "1", "2", "3", "4", "5", "6", "B", "7", "8", "9", "-1", "10", "11"}));
    EXPECT_EQ(ReadBytes(earlier), DefaultScene);
}

TEST_F(FileCommandsTest, LongBadCellIsQuotedByItsBeginning) {
    // A megabyte of digits and then a letter, in the first cell that is converted.
    const std::string path = directory / "long.nbl";
    const std::string digits(1'000'000, '7');
    WriteBytes(path, SceneBytes("1", {"A", digits + "x", "0", "0", "0", "1", "2"}));
    AnswerFileDialog(path);
    EXPECT_EQ(
        BoxTextOf([&] { ui.OpenAction->trigger(); }),
        QString::fromStdString("'" + digits.substr(0, 100) + "…' is not a valid floating point value."));
    EXPECT_EQ(state.Table.Cell(1, XRow), digits + "x");
}

TEST_F(FileCommandsTest, SaveWritesToTheKnownNameWithoutDialog) {
    const std::string path = directory / "known.nbl";
    WriteBytes(path, DefaultScene);
    AnswerFileDialog(path);
    window.OpenScene();
    const QString caption = window.windowTitle();

    state.Table.SetCell(1, NameRow, "Sun");
    PretendRunning();
    window.SaveScene(); // a dialog here would wait for an answer that never comes
    EXPECT_FALSE(state.Simulation.Running);
    EXPECT_EQ(ReadBytes(path), "2\r\nSun" + DefaultScene.substr(8));
    EXPECT_EQ(window.windowTitle(), caption);
}

TEST_F(FileCommandsTest, SaveAsReplacesAnExistingFileWithoutAQuestion) {
    const std::string path = directory / "old.nbl";
    WriteBytes(path, "old");
    AnswerFileDialog(path);
    window.SaveSceneAs();
    EXPECT_EQ(ReadBytes(path), DefaultScene);
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + path));
}

TEST_F(FileCommandsTest, FailedSaveChangesNeitherCaptionNorName) {
    // Save As into a folder that does not exist: the next Save asks for a name again.
    const std::string nowhere = directory / "missing/scene.nbl";
    AnswerFileDialog(nowhere);
    EXPECT_EQ(Failure([&] { window.SaveSceneAs(); }), "Invalid filename");
    EXPECT_EQ(state.SceneFileName, "");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Nebulor"));
    EXPECT_TRUE(fs::is_empty(directory.Path()));
    CancelFileDialog();
    window.SaveScene();
    EXPECT_TRUE(fs::is_empty(directory.Path()));

    // Save As onto a pipe that nobody reads: refused at once, where writing would wait for ever.
    const std::string pipe = directory / "pipe.nbl";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    AnswerFileDialog(pipe);
    EXPECT_EQ(Failure([&] { window.SaveSceneAs(); }), "File access denied");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Nebulor"));
    fs::remove(pipe);

    // Save to the known name, where a folder has appeared in the meantime.
    const std::string path = directory / "scene.nbl";
    AnswerFileDialog(path);
    window.SaveSceneAs();
    const QString caption = window.windowTitle();
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(Failure([&] { window.SaveScene(); }), "File access denied");
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(state.SceneFileName, path);
    EXPECT_EQ(window.windowTitle(), caption);

    // Save As that fails after a successful one: Save still writes to the earlier name.
    AnswerFileDialog(nowhere);
    EXPECT_EQ(Failure([&] { window.SaveSceneAs(); }), "Invalid filename");
    EXPECT_EQ(state.SceneFileName, path);
    EXPECT_EQ(window.windowTitle(), caption);
}

TEST_F(FileCommandsTest, EndlessFileShowsProgressWhileTheWindowPaintsAndCancelChangesNothing) {
    // Reads as zeros without end, skipped as blanks before the count.
    const std::string path = directory / "endless.nbl";
    fs::create_symlink("/proc/self/pagemap", path);
    const Snapshot before = Take();
    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
        int paints = 0;
    } counter;
    ui.DrawingSurface->installEventFilter(&counter);
    QString label;
    int paintsWhileReading = 0;
    WhenModalOpens<QProgressDialog>([&](QProgressDialog& dialog) {
        label = dialog.labelText();
        const int paints = counter.paints;
        ui.DrawingSurface->update();
        QTest::qWait(200);
        paintsWhileReading = counter.paints - paints;
        QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
    });
    AnswerFileDialog(path);
    window.OpenScene();
    EXPECT_EQ(label, QString::fromStdString("Odpiram datoteko " + path + " \u2026"));
    EXPECT_GT(paintsWhileReading, 0);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(state.SceneFileName, "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The window closed while a file is read ends the program: the reading is cancelled at once, whether the
// progress dialog shows yet or not, and nothing changes.
TEST_F(FileCommandsTest, ClosingTheWindowWhileAFileIsReadCancelsTheReading) {
    const std::string path = directory / "endless.nbl";
    fs::create_symlink("/proc/self/pagemap", path);
    for (const int closeAfter : {100, 800}) {
        SCOPED_TRACE(closeAfter);
        const Snapshot before = Take();
        // A command that never returns fails the test instead of hanging it.
        std::mutex mutex;
        std::condition_variable returned;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!returned.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
                std::fprintf(stderr, "the command did not return once the window closed\n");
                std::_Exit(1);
            }
        });
        WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            TypeFileName(dialog, QString::fromStdString(path));
            QTimer::singleShot(closeAfter, &window, [&] { window.close(); });
        });
        // From the application's main loop, as in the program: only that loop can be quit.
        QTimer::singleShot(0, &window, [&] {
            window.OpenScene();
            const std::lock_guard lock(mutex);
            done = true;
            returned.notify_one();
        });
        QCoreApplication::exec();
        watchdog.join();
        EXPECT_TRUE(done);
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(state.SceneFileName, "");
        window.show();
    }
}

// Drags and drops over the middle of the picture: Qt hands them on to the first widget that takes drops.
class DropTest : public FileCommandsTest {
protected:
    // Whether the window takes the drag, which is then dropped there or, when refused, let go.
    bool Drop(const QMimeData& data) {
        const QPoint middle = ui.DrawingSurface->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(ui.DrawingSurface, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(ui.DrawingSurface, &drop);
        return drop.isAccepted();
    }

    static std::unique_ptr<QMimeData> Files(const std::vector<std::string>& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        }
        data->setUrls(urls);
        return data;
    }
};

TEST_F(DropTest, OneSceneFileOpensAsOpenDoes) {
    const std::string path = directory / "one.nbl";
    WriteBytes(path, "1\nZvezda\n100\n50\n3\n-4\n900\n5\n");
    PretendRunning();
    ASSERT_TRUE(Drop(*Files({path})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() != QStringLiteral("Nebulor"); }));
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + path));
    EXPECT_EQ(state.SceneFileName, path);
    EXPECT_FALSE(state.Simulation.Running);
    EXPECT_EQ(state.Simulation.BodyCount, 1);
    EXPECT_EQ(ScenePixel(100, 50), Blue);
}

TEST_F(DropTest, ANameThatIsNotUtf8OpensAndSavesBackUnderItself) {
    // "č" in Latin-2, as old disks and archives hold it.
    const std::string path = directory / "zvezde-\xE8.nbl";
    WriteBytes(path, SceneBytes("1", {"Zvezda", "100", "50", "3", "-4", "900", "5"}));
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    ASSERT_TRUE(Drop(*data));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() != QStringLiteral("Nebulor"); }));
    EXPECT_EQ(state.SceneFileName, path);
    EXPECT_EQ(state.Table.Cell(1, NameRow), "Zvezda");
    state.Table.SetCell(1, NameRow, "Sonce");
    window.SaveScene();
    EXPECT_EQ(ReadBytes(path), SceneBytes("1", {"Sonce", "100", "50", "3", "-4", "900", "5"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.Path()), fs::directory_iterator()), 1);
}

// While a command reads or writes a file, on a worker thread that may be reading the table, no dropped file
// may start another command that changes the table: the drop is refused, as a modal window refuses it.
TEST_F(DropTest, NoFileIsTakenWhileAnotherIsRead) {
    const std::string endless = directory / "endless.nbl";
    fs::create_symlink("/proc/self/pagemap", endless);
    const std::string dropped = directory / "dropped.nbl";
    WriteBytes(dropped, SceneBytes("1", {"Zvezda", "100", "50", "3", "-4", "900", "5"}));
    const Snapshot before = Take();
    std::optional<bool> taken;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        TypeFileName(dialog, QString::fromStdString(endless));
        // Within the half second before the progress dialog, which would refuse it itself.
        QTimer::singleShot(100, &window, [&] { taken = Drop(*Files({dropped})); });
    });
    WhenModalOpens<QProgressDialog>([&](QProgressDialog& progress) {
        QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
    });
    window.OpenScene();
    QTest::qWait(100);
    EXPECT_EQ(taken, std::optional(false));
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(state.SceneFileName, "");
}

TEST_F(DropTest, AFailingSceneFileShowsItsErrorInTheBox) {
    const std::string path = directory / "bad.nbl";
    WriteBytes(path, "three\r\n");
    const Snapshot before = Take();
    QString boxText;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        boxText = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(Drop(*Files({path})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxText.isEmpty(); }));
    EXPECT_EQ(boxText, QStringLiteral("Invalid numeric input."));
    EXPECT_TRUE(Take() == before);
}

TEST_F(DropTest, AnythingElseIsRefusedWithoutABox) {
    const std::string scene = directory / "scene.nbl";
    const std::string other = directory / "scene.txt";
    const std::string folder = directory / "folder.nbl";
    WriteBytes(scene, DefaultScene);
    WriteBytes(other, DefaultScene);
    fs::create_directory(folder);
    auto remote = std::make_unique<QMimeData>();
    remote->setUrls({QUrl(QStringLiteral("https://example.org/scene.nbl"))});
    auto text = std::make_unique<QMimeData>();
    text->setText(QString::fromStdString(scene));

    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
    };
    Case cases[] = {
        {"two scene files", Files({scene, scene})},
        {"another kind of file", Files({other})},
        {"a folder", Files({folder})},
        {"a file elsewhere", std::move(remote)},
        {"text", std::move(text)},
    };
    const Snapshot before = Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Drop(*c.data));
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(Take() == before);
    }
}

} // namespace
} // namespace nebulor
