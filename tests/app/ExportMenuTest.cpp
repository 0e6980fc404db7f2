// Datoteka → Izvozi, driven by keys: each export writes what the command line writes for the same scene,
// runs beside the window's own run while the window takes input, and leaves an existing file as it was when
// cancelled or when it fails.

#include "app/ExportMenu.h"

#include "app/ExportDialog.h"
#include "app/FileNameText.h"
#include "app/MainWindow.h"
#include "support/KeyPresses.h"
#include "support/ModalDriver.h"
#include "support/ProgramRun.h"
#include "support/QStringPrinting.h"
#include "support/SmallFileSystem.h"
#include "support/TemporaryDirectory.h"
#include "support/WindowControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

const std::string Scenes = NEBULOR_SCENES_DIR;

// The keys typed into the export's dialog: into the field that has the focus, Tab to the next one; the
// dialog is then accepted with Enter.
struct DialogKey {
    int Key = 0;       // pressed, when not 0
    QString Text = {}; // typed, otherwise
};

std::vector<DialogKey> Fields(const std::vector<QString>& texts) {
    std::vector<DialogKey> keys;
    for (const QString& text : texts) {
        if (!keys.empty()) {
            keys.push_back({Qt::Key_Tab});
        }
        keys.push_back({0, text});
    }
    return keys;
}

class ExportMenuTest : public testing::Test {
protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void OpenScene(const std::string& path) {
        window.QueueOpen(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.SceneFileName == path; }));
        QApplication::processEvents();
    }

    // Datoteka → Izvozi → the command with the accelerator `key`, by keys: the dialog gets `keys` and Enter,
    // the file dialog the file's name, if any, and Enter. Returns once the export has begun.
    void Export(int key, const std::vector<DialogKey>& keys, const std::string& file) {
        WhenModalOpens<ExportDialog>([keys](ExportDialog& dialog) {
            ASSERT_TRUE(HasFocus(&dialog));
            for (const DialogKey& press : keys) {
                if (press.Key != 0) {
                    Press(press.Key);
                } else {
                    Type(press.Text);
                }
            }
            Press(Qt::Key_Return);
        });
        // No name: the one the dialog proposes.
        WhenModalOpens<QFileDialog>([file](QFileDialog& dialog) {
            ASSERT_TRUE(HasFocus(&dialog));
            if (!file.empty()) {
                Type(FileNameText(file));
            }
            Press(Qt::Key_Return);
        });
        // A dialog that closes hands the focus back a moment later, or not at all on this platform.
        window.activateWindow();
        ASSERT_TRUE(HasFocus(&window));
        Press(Qt::Key_D, Qt::AltModifier);
        Press(Qt::Key_V);
        Press(key);
    }

    bool ExportEnds() {
        return QTest::qWaitFor([&] { return !exports->Exporting(); }, 120000);
    }

    AppState state;
    MainWindow window{state};
    MainWindowControls ui{window};
    ExportMenu* exports = Find<ExportMenu>(window, "ExportMenu");
    TemporaryDirectory directory;
};

TEST_F(ExportMenuTest, TheSubmenuFollowsShraniKotAndOpensByItsKey) {
    const auto* fileMenu = Find<QMenu>(window, "Datoteka1");
    auto* exportMenu = Find<QMenu>(window, "Izvozi1");
    QStringList items;
    for (const QAction* action : fileMenu->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(items, QStringList({"&Odpri", "&Shrani", "Shrani &kot", "Iz&vozi", "-", "&Izhod"}));
    EXPECT_EQ(fileMenu->actions()[3]->menu(), exportMenu);
    QStringList commands;
    for (const QAction* action : exportMenu->actions()) {
        commands << action->text();
    }
    EXPECT_EQ(commands, QStringList({"&Tabela (CSV)\u2026", "&Slika (PNG)\u2026", "&Video\u2026"}));

    Press(Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == fileMenu; }));
    Press(Qt::Key_V);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == exportMenu; }));
    // Escape closes one menu after the other; on this platform a menu that closes hands the focus to none.
    QTest::keyClick(exportMenu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == fileMenu; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
}

// Each export from the window, of a scene whose run the window has already taken some way: the same bytes
// as the command line writes for the scene, from its start configuration.
TEST_F(ExportMenuTest, EachExportWritesWhatTheCommandLineWrites) {
    struct Case {
        const char* Name;
        int Key;
        std::vector<DialogKey> Keys;
        const char* File;
        QStringList Arguments; // after the output's option and name
    };
    std::vector<DialogKey> wide = Fields({"300", "7"});
    wide.insert(wide.end(), {{Qt::Key_Tab}, {Qt::Key_Down}, {Qt::Key_Tab}, {Qt::Key_Space}});
    std::vector<DialogKey> trails = Fields({"300", "320", "200"});
    trails.insert(trails.end(), {{Qt::Key_Tab}, {Qt::Key_Space}});
    std::vector<DialogKey> view = trails;
    view.insert(
        view.end(),
        {{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Space}, {Qt::Key_Tab}, {Qt::Key_Space}});
    // Sledi, Imena in barve, and Prilagodi past Težiščni sistem and Merilo.
    std::vector<DialogKey> videoView = Fields({"300", "20", "10", "160", "100"});
    videoView.insert(videoView.end(), {{Qt::Key_Tab},
                                       {Qt::Key_Space},
                                       {Qt::Key_Tab},
                                       {Qt::Key_Space},
                                       {Qt::Key_Tab},
                                       {Qt::Key_Tab},
                                       {Qt::Key_Tab},
                                       {Qt::Key_Space}});
    const Case cases[] = {
        {"table", Qt::Key_T, Fields({"300", "7"}), "tir.csv", {"--steps", "300", "--every", "7"}},
        {"wide table with the orbits",
         Qt::Key_T,
         wide,
         "siroka.csv",
         {"--steps", "300", "--every", "7", "--layout", "wide", "--elements"}},
        {"picture with paths",
         Qt::Key_S,
         trails,
         "sledi.png",
         {"--steps", "300", "--size", "320x200", "--trails"}},
        {"picture in the view",
         Qt::Key_S,
         view,
         "pogled.png",
         {"--steps", "300", "--size", "320x200", "--view", "trails,scale", "--fit"}},
        {"GIF",
         Qt::Key_V,
         Fields({"300", "20", "10", "160", "100"}),
         "gibanje.gif",
         {"--steps", "300", "--every", "20", "--fps", "10", "--size", "160x100"}},
        {"GIF in the view, fitted",
         Qt::Key_V,
         videoView,
         "pogled.gif",
         {"--steps", "300", "--every", "20", "--fps", "10", "--size", "160x100", "--view", "trails,names",
          "--fit"}},
    };
    const std::string scene = Scenes + "/osmica.nbl";
    OpenScene(scene);
    // The window's own run is some way on: the exports begin from the table all the same.
    QTest::mouseClick(ui.StartButton, Qt::LeftButton);
    QTest::qWait(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = directory / c.File;
        Export(c.Key, c.Keys, file);
        ASSERT_TRUE(ExportEnds());
        const std::string option = fs::path(file).extension() == ".csv"   ? "--trajectory"
                                   : fs::path(file).extension() == ".png" ? "--picture"
                                                                          : "--video";
        const std::string expected = directory / ("ukaz" + fs::path(file).extension().string());
        const ProgramAnswer answer =
            RunProgram(QStringList{QString::fromStdString(option), QString::fromStdString(expected)} +
                       c.Arguments + QStringList{QString::fromStdString(scene)});
        ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
        EXPECT_FALSE(ReadBytes(expected).empty());
        EXPECT_TRUE(ReadBytes(file) == ReadBytes(expected));
    }
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Running);
}

// A long export: the progress dialog shows beside the window, whose run goes on and which takes keys; its
// Prekliči leaves the file that was there as it was, and nothing beside it.
TEST_F(ExportMenuTest, PrekliciLeavesTheFileWhileTheWindowRunsOn) {
    OpenScene(Scenes + "/obroci.nbl");
    const std::string file = directory / "obroci.csv";
    WriteBytes(file, "stara tabela\n");
    QTest::mouseClick(ui.StartButton, Qt::LeftButton);
    Export(Qt::Key_T, Fields({"100000000", "1000000"}), file);
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        progress = window.findChild<QProgressDialog*>(QStringLiteral("ExportProgressDialog"));
        return progress != nullptr && progress->isVisible();
    }));
    EXPECT_TRUE(exports->Exporting());

    // The window's run goes on, and the window takes keys: its menu (where the export waits its turn) and
    // its Stop button.
    const Vector2 before = state.Simulation.Positions[state.Simulation.CurrentBuffer][2];
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return state.Simulation.Positions[state.Simulation.CurrentBuffer][2].x != before.x; }));
    window.activateWindow();
    ASSERT_TRUE(HasFocus(&window));
    Press(Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_FALSE(Find<QMenu>(window, "Izvozi1")->isEnabled());
    Press(Qt::Key_Escape);
    ui.StopButton->setFocus();
    Press(Qt::Key_Space);
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Paused);
    Press(Qt::Key_Space);
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Running);
    // Steps done, of the steps asked for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }));
    EXPECT_TRUE(exports->Exporting());

    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(ExportEnds());
    QApplication::processEvents();
    EXPECT_EQ(ReadBytes(file), "stara tabela\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.Path()), fs::directory_iterator()), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Find<QMenu>(window, "Izvozi1")->isEnabled());
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Running);
}

// A file that cannot be written, or a video of no known kind: the error box says so in a sentence, and the
// file that was there stays as it was.
TEST_F(ExportMenuTest, AFailureIsToldAndLeavesTheFile) {
    SmallFileSystem readOnly(1 << 20);
    if (!readOnly.Mounted()) {
        GTEST_SKIP() << "mounting needs root";
    }
    const std::string kept = readOnly / "tir.csv";
    WriteBytes(kept, "stara tabela\n");
    ASSERT_EQ(mount(nullptr, readOnly.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const std::string video = directory / "gibanje.avi";
    WriteBytes(video, "star video\n");
    struct Case {
        int Key;
        std::vector<DialogKey> Keys;
        const std::string& File;
        QString Told;
    };
    const Case cases[] = {
        {Qt::Key_T, Fields({"300"}), kept,
         QString::fromStdString("Izvoza ni bilo mogoče končati: " + kept + ": ")},
        {Qt::Key_V, Fields({"300"}), video,
         QStringLiteral("Vrsto videa pove končnica imena: .mp4, .webm ali .gif.")},
    };
    OpenScene(Scenes + "/osmica.nbl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        QString told;
        WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
            told = box.text().remove(QChar(0x200B));
            box.button(QMessageBox::Ok)->click();
        });
        const std::string before = ReadBytes(c.File);
        Export(c.Key, c.Keys, c.File);
        ASSERT_TRUE(ExportEnds());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }));
        EXPECT_TRUE(told.startsWith(c.Told)) << told.toStdString();
        EXPECT_EQ(ReadBytes(c.File), before);
    }
}

// A close approach ends the export's run as it ends the command line's: the same file, and a box that tells
// the step and the bodies as the command line does.
TEST_F(ExportMenuTest, AHaltIsToldAsTheCommandLineTellsIt) {
    const std::string scene = Scenes + "/trk.nbl";
    OpenScene(scene);
    const std::string file = directory / "trk.csv";
    const std::string expected = directory / "ukaz-trk.csv";
    QString told;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        told = box.text();
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        box.button(QMessageBox::Ok)->click();
    });
    Export(Qt::Key_T, Fields({"100000", "1000"}), file);
    ASSERT_TRUE(ExportEnds());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }));
    const ProgramAnswer answer = RunProgram({"--trajectory", QString::fromStdString(expected), "--steps",
                                             "100000", "--every", "1000", QString::fromStdString(scene)});
    ASSERT_EQ(answer.status, 0);
    // "nebulor: Tek se je v koraku N ustavil ob bližnjem srečanju teles … .\n"
    const QString halt = answer.errors.section(QStringLiteral(": "), 1).trimmed().chopped(1);
    ASSERT_TRUE(halt.startsWith(QStringLiteral("Tek se je v koraku "))) << answer.errors.toStdString();
    EXPECT_EQ(told, halt + QStringLiteral("; izvoz se konča s tem korakom."));
    EXPECT_TRUE(ReadBytes(file) == ReadBytes(expected));
}

// The window going away (the program ends) while an export runs: the export is cancelled and waited for, and
// the file that was there stays as it was.
TEST_F(ExportMenuTest, AnExportEndsWithTheWindow) {
    OpenScene(Scenes + "/obroci.nbl");
    const std::string file = directory / "obroci.csv";
    WriteBytes(file, "stara tabela\n");
    Export(Qt::Key_T, Fields({"100000000", "1000000"}), file);
    ASSERT_TRUE(exports->Exporting());
    QTest::qWait(300);
    const auto before = std::chrono::steady_clock::now();
    delete exports; // as the window's end deletes it
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(ReadBytes(file), "stara tabela\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.Path()), fs::directory_iterator()), 1);
}

// The file dialog proposes the scene's name with the export's ending, beside the scene, also where the name
// is not UTF-8: Enter writes the table under exactly those bytes.
TEST_F(ExportMenuTest, TheSceneNameIsProposedAlsoWhereItIsNotUtf8) {
    const std::string scene = directory / "osmica-\xE8.nbl"; // "osmica-č.nbl" in Latin-2
    fs::copy_file(Scenes + "/osmica.nbl", scene);
    OpenScene(scene);
    Export(Qt::Key_T, Fields({"300", "7"}), "");
    ASSERT_TRUE(ExportEnds());
    const std::string expected = directory / "ukaz.csv";
    const ProgramAnswer answer =
        RunProgram({"--trajectory", QString::fromStdString(expected), "--steps", "300", "--every", "7",
                    QString::fromStdString(Scenes + "/osmica.nbl")});
    ASSERT_EQ(answer.status, 0) << answer.Both().toStdString();
    EXPECT_FALSE(ReadBytes(expected).empty());
    EXPECT_TRUE(ReadBytes(directory / "osmica-\xE8.csv") == ReadBytes(expected));
}

// A video's name typed without an ending gets the kind chosen in the file dialog's list of kinds.
TEST_F(ExportMenuTest, AVideoNamedWithoutAnEndingTakesTheChosenKind) {
    OpenScene(Scenes + "/osmica.nbl");
    WhenModalOpens<ExportDialog>([](ExportDialog& dialog) {
        ASSERT_TRUE(HasFocus(&dialog));
        Type(QStringLiteral("300"));
        Press(Qt::Key_Return);
    });
    const std::string name = directory / "osmica";
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        ASSERT_TRUE(HasFocus(&dialog));
        auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(kinds, nullptr);
        kinds->setFocus();
        Press(Qt::Key_End); // the last kind: Animacija GIF
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setFocus();
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(FileNameText(name));
        Press(Qt::Key_Return);
    });
    window.activateWindow();
    ASSERT_TRUE(HasFocus(&window));
    Press(Qt::Key_D, Qt::AltModifier);
    Press(Qt::Key_V);
    Press(Qt::Key_V);
    ASSERT_TRUE(ExportEnds());
    EXPECT_EQ(ReadBytes(name + ".gif").substr(0, 6), "GIF89a");
    EXPECT_FALSE(fs::exists(name + ".mp4"));
}

// The picture's and the video's dialogs first offer what the window shows: with Imena in barve on, the
// teaching view. The picture's Sledi then draws the paths in it rather than as the window's own trails; the
// video's are always the view's.
TEST_F(ExportMenuTest, TheViewChoicesStartFromTheWindowsView) {
    auto* names = Find<QAction>(window, "ImenaInBarve1");
    for (const int key : {Qt::Key_S, Qt::Key_V}) {
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(testing::Message() << (key == Qt::Key_S ? "picture " : "video ") << shown);
            names->setChecked(shown);
            bool offered = false;
            WhenModalOpens<ExportDialog>([&](ExportDialog& dialog) {
                offered = Find<QCheckBox>(dialog, "Imena")->isChecked();
                Find<QCheckBox>(dialog, "Sledi")->setChecked(true);
                const ExportRequest request = dialog.Request();
                const bool windowTrails = key == Qt::Key_S && !shown;
                EXPECT_EQ(request.Trails, windowTrails);
                EXPECT_EQ(request.View.Trails, !windowTrails);
                EXPECT_EQ(request.View.Names, shown);
                EXPECT_FALSE(request.Fit);
                dialog.reject();
            });
            window.activateWindow();
            ASSERT_TRUE(HasFocus(&window));
            Press(Qt::Key_D, Qt::AltModifier);
            Press(Qt::Key_V);
            Press(key);
            EXPECT_EQ(offered, shown);
        }
    }
    names->setChecked(false); // kept in the settings the next tests' windows read
}

} // namespace
} // namespace nebulor
