/*
 * Tests of the main window as it first shows and as it reacts to keys, resizing, help, exit and
 * stopping. The fixture builds a fresh AppState and a MainWindow bound to it, shows the window and
 * waits until it is exposed. MainWindowControls hands the tests the window's widgets. Each test
 * checks both what the widgets show and what the window has written into the shared AppState: the
 * simulation flags, the drawing centre and the Display's pixels.
 */
#include "app/MainWindow.h"

#include "app/HelpWindow.h"
#include "support/Placement.h"
#include "support/TemporaryDirectory.h"
#include "support/WindowControls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace nebulor {
namespace {

// Members are built in declaration order: state must exist before the window receives it by
// reference, and ui can only find controls once the window is built.
class MainWindowTest : public testing::Test {
protected:
    // Waiting for exposure ensures the layout and the first paint exist before any test measures
    // geometry or pixels.
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Pixel colour of the surface around a body's centre, as the user sees it on the screen.
    QRgb ShownPixel(int x, int y) { return ui.DrawingSurface->grab().toImage().pixel(x, y); }

    AppState state;
    MainWindow window{state};
    MainWindowControls ui{window};
};

TEST_F(MainWindowTest, StartsIdleWithTheDefaultBodiesAndTheToolPanel) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Nebulor"));
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(ui.DrawingSurface->size(), QSize(700, 400));
    // The surface starts right under the menu bar: its top, in window coordinates, equals the
    // bar's height.
    EXPECT_EQ(ui.DrawingSurface->mapTo(&window, QPoint(0, 0)).y(), window.menuBar()->height());

    EXPECT_FALSE(state.Simulation.Running);
    EXPECT_EQ(state.Simulation.BodyCount, 2);
    EXPECT_EQ(state.Simulation.CurrentBuffer, 0);
    EXPECT_EQ(state.Simulation.NextBuffer, 0);
    // The centre is half the 700 by 400 surface.
    EXPECT_EQ(state.Drawing.CenterX(), 350.0);
    EXPECT_EQ(state.Drawing.CenterY(), 200.0);
    EXPECT_TRUE(state.SceneFileName.empty());

    struct Control {
        QWidget* widget;
        QString text;
        QString hint;
        bool enabled;
    };
    // Panels carry no text or hint; Stop is disabled because nothing runs yet.
    const Control controls[] = {
        {ui.ToolPanel, {}, {}, true},
        {ui.RunButtons, {}, {}, true},
        {ui.StartButton, QStringLiteral("Začni"), QStringLiteral("Začni s prikazom"), true},
        {ui.StopButton, QStringLiteral("Ustavi"), QStringLiteral("Ustavi prikaz"), false},
        {ui.SpeedLabel, QStringLiteral("Hitrost prikaza: 5"), {}, true},
        {ui.SpeedBar, {}, QStringLiteral("Spreminjanje hitrosti prikaza"), true},
    };
    // Every control is checked for its tooltip and enabled state; text is compared only for
    // buttons and labels, the only kinds found by the casts below.
    for (const Control& c : controls) {
        SCOPED_TRACE(c.widget->metaObject()->className());
        EXPECT_EQ(c.widget->toolTip(), c.hint);
        EXPECT_EQ(c.widget->isEnabled(), c.enabled);
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text(), c.text);
        } else if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(label->text(), c.text);
        }
    }

    // The tool panel lies over the left 624 columns of the top 33 rows of the surface, and nothing else.
    EXPECT_EQ(ui.ToolPanel->parentWidget(), ui.DrawingSurface);
    EXPECT_EQ(CoveredPart(*ui.DrawingSurface), QRegion(0, 0, 624, 33));
    // Within its two one-pixel bevels: the buttons' panel and the speed label stacked from the left at
    // the full inner height, then the speed bar clear of the label and of the right edge.
    const QRect inner = ui.ToolPanel->rect().adjusted(2, 2, -2, -2);
    const QRect buttons = PlacedIn(ui.RunButtons, ui.ToolPanel);
    const QRect label = PlacedIn(ui.SpeedLabel, ui.ToolPanel);
    const QRect bar = PlacedIn(ui.SpeedBar, ui.ToolPanel);
    // The buttons' panel fills the inner height; the label begins one column after it, since
    // QRect::right() is the last column inside.
    EXPECT_EQ(buttons, QRect(inner.topLeft(), QSize(191, inner.height())));
    EXPECT_EQ(label, QRect(buttons.topRight() + QPoint(1, 0), QSize(135, inner.height())));
    EXPECT_EQ(bar.size(), QSize(281, 17));
    // Because right() is inclusive, this difference counts the free columns between label and bar:
    // eight.
    EXPECT_EQ(bar.left() - label.right() - 1, 8);
    EXPECT_EQ(inner.right() - bar.right(), 5);
    EXPECT_EQ(bar.top() - inner.top(), 4);
    // Start and Stop side by side with one column between, as far from the left edge of their panel as
    // from its top and bottom.
    const QRect start = PlacedIn(ui.StartButton, ui.RunButtons);
    const QRect stop = PlacedIn(ui.StopButton, ui.RunButtons);
    EXPECT_EQ(start.size(), QSize(89, 25));
    EXPECT_EQ(stop.size(), QSize(89, 25));
    // With the panel 33 rows high, the inner height is 29, so the margin is (29 − 25) / 2 = 2.
    const int margin = (buttons.height() - start.height()) / 2;
    EXPECT_EQ(start.topLeft(), QPoint(margin, margin));
    // topRight() is Start's last column, so +2 leaves exactly one free column before Stop.
    EXPECT_EQ(stop.topLeft(), start.topRight() + QPoint(2, 0));

    EXPECT_EQ(ui.SpeedBar->minimum(), 1);
    EXPECT_EQ(ui.SpeedBar->maximum(), 100);
    EXPECT_EQ(ui.SpeedBar->value(), 5);
    EXPECT_EQ(ui.SpeedBar->singleStep(), 1);
    EXPECT_EQ(ui.SpeedBar->pageStep(), 10);
    EXPECT_FALSE(ui.Timer->isActive()); // it ticks only during a run
    EXPECT_EQ(ui.Timer->interval(), 20);
}

TEST_F(MainWindowTest, MenuHoldsTheCommandsInOrder) {
    const QList<QAction*> bar = window.menuBar()->actions();
    // Nastavitve and Pomoč are plain actions on the bar with no menu; only Datoteka and Pogled
    // open menus.
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("&Datoteka"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("&Nastavitve"));
    EXPECT_EQ(bar[1]->menu(), nullptr);
    EXPECT_EQ(bar[2]->text(), QStringLiteral("Po&gled"));
    ASSERT_NE(bar[2]->menu(), nullptr);
    EXPECT_EQ(bar[3]->text(), QStringLiteral("&Pomoč"));
    EXPECT_EQ(bar[3]->menu(), nullptr);
    const QList<QAction*> view = bar[2]->menu()->actions();
    ASSERT_EQ(view.size(), 10);
    const struct {
        const char* text;
        bool checkable;
        QKeySequence key;
    } items[] = {
        {"&Sledi", true, {}},
        {"&Imena in barve", true, {}},
        {"&Težiščni sistem", true, {}},
        {"Me&rilo", true, {}},
        {"", false, {}},
        {"&Povečaj", false, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"Pom&anjšaj", false, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"Prilago&di", false, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"", false, {}},
        {"&Meritve", true, {}},
    };
    for (int i = 0; i < view.size(); ++i) {
        SCOPED_TRACE(i);
        // An empty text in the table marks a separator: the first character is the terminator.
        EXPECT_EQ(view[i]->isSeparator(), *items[i].text == 0);
        EXPECT_EQ(view[i]->text(), QString::fromUtf8(items[i].text));
        EXPECT_EQ(view[i]->isCheckable(), items[i].checkable);
        // A default QKeySequence in the table means the item has no shortcut.
        EXPECT_EQ(view[i]->shortcut(), items[i].key);
    }
    const QList<QAction*> file = bar[0]->menu()->actions();
    ASSERT_EQ(file.size(), 6);
    EXPECT_EQ(file[0]->text(), QStringLiteral("&Odpri"));
    EXPECT_EQ(file[1]->text(), QStringLiteral("&Shrani"));
    EXPECT_EQ(file[2]->text(), QStringLiteral("Shrani &kot"));
    EXPECT_EQ(file[3]->text(), QStringLiteral("Iz&vozi")); // its commands: ExportMenuTest
    EXPECT_NE(file[3]->menu(), nullptr);
    EXPECT_TRUE(file[4]->isSeparator());
    EXPECT_EQ(file[5]->text(), QStringLiteral("&Izhod"));
    // Concatenating both lists checks that neither the File items nor the bar's entries carry a
    // shortcut, unlike the zoom items.
    for (QAction* action : file + bar) {
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
}

TEST_F(MainWindowTest, TabMovesFromTheSpeedBarToStartAndOnlyToAnEnabledStop) {
    window.activateWindow();
    ui.SpeedBar->setFocus();
    // Keys are sent to QApplication::focusWidget(), which is only the speed bar once the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui.StartButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Qt skips disabled widgets in the tab chain, so the second Tab passes over Stop.
    EXPECT_NE(QApplication::focusWidget(), ui.StopButton); // disabled while idle

    // Enabling Stop by hand, with no run, shows that its place in the chain depends only on being
    // enabled.
    ui.StopButton->setEnabled(true);
    ui.SpeedBar->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui.StopButton);
}

TEST_F(MainWindowTest, TheSpeedBarHasTheKeyboardFocusWhenTheWindowFirstShows) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), ui.SpeedBar);
    // A key as the window system delivers it, to the window's focus.
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    // Right adds one single step to the initial 5.
    EXPECT_EQ(ui.SpeedBar->value(), 6);
    EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: 6"));
}

TEST_F(MainWindowTest, TheSurfaceShowsTheDefaultBodiesAtTheirPixels) {
    QApplication::processEvents();
    // The first body is drawn at the centre; 343 is seven columns to its left and shows the
    // outline, 342 the white background. The second body sits at x = 500.
    EXPECT_EQ(ShownPixel(350, 200), qRgb(0, 0, 255));
    EXPECT_EQ(ShownPixel(343, 200), qRgb(0, 0, 0));
    EXPECT_EQ(ShownPixel(342, 200), qRgb(255, 255, 255));
    EXPECT_EQ(ShownPixel(500, 200), qRgb(0, 0, 255));
    EXPECT_EQ(ShownPixel(502, 200), qRgb(255, 255, 255));
    EXPECT_EQ(ShownPixel(650, 300), qRgb(255, 255, 255));
}

TEST_F(MainWindowTest, ResizingRedrawsAroundTheNewCentre) {
    struct Size {
        int width;
        int height;
        double centerX;
        double centerY;
    };
    // Centres are half the surface size, rounded down: 901 by 601 gives 450 and 300.
    const Size sizes[] = {{901, 601, 450.0, 300.0}, {300, 200, 150.0, 100.0}, {700, 400, 350.0, 200.0}};
    const QRect panel = PlacedIn(ui.ToolPanel, ui.DrawingSurface);
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        // The menu bar's height is added so that the surface below it gets exactly the listed
        // size.
        window.resize(s.width, s.height + window.menuBar()->height());
        QApplication::processEvents();
        ASSERT_EQ(ui.DrawingSurface->size(), QSize(s.width, s.height));
        EXPECT_EQ(state.Drawing.CenterX(), s.centerX);
        EXPECT_EQ(state.Drawing.CenterY(), s.centerY);
        EXPECT_EQ(state.Display.Width(), s.width);
        EXPECT_EQ(state.Display.PixelAt(static_cast<int>(s.centerX), static_cast<int>(s.centerY)), Blue);
        // The panel keeps its place and size, even when the window is narrower than it.
        EXPECT_EQ(PlacedIn(ui.ToolPanel, ui.DrawingSurface), panel);
        // The panel is clipped at the surface's width: at 300 columns only 300 of its 624 are
        // covered.
        EXPECT_EQ(CoveredPart(*ui.DrawingSurface), QRegion(0, 0, std::min(s.width, 624), 33));
    }
    // Only one figure on the whole surface per body: nothing of the earlier pictures is left.
    int covered = 0;
    // After the last resize back to 700 by 400, every non-white pixel is counted.
    for (int y = 0; y < state.Display.Height(); ++y) {
        for (int x = 0; x < state.Display.Width(); ++x) {
            covered += state.Display.PixelAt(x, y) != White;
        }
    }
    // The widths sum to 78, doubled for the mirrored half: 156 pixels for the radius-7 disc.
    const int disc7 = 2 * (6 + 8 + 10 + 12 + 14 + 14 + 14); // row widths of a radius-7 disc, mirrored
    const int disc2 = 2 + 4 + 4 + 2;
    // 156 + 12 = 168: any remains of the 901- or 300-wide pictures would raise the count.
    EXPECT_EQ(covered, disc7 + disc2);
}

TEST_F(MainWindowTest, MaximiseAndRestoreRecentre) {
    window.showMaximized();
    QApplication::processEvents();
    // The maximised size depends on the screen, so the centre is compared against half of whatever
    // size the surface got.
    EXPECT_EQ(state.Drawing.CenterX(), ui.DrawingSurface->width() / 2);
    EXPECT_EQ(state.Drawing.CenterY(), ui.DrawingSurface->height() / 2);
    window.showNormal();
    window.resize(700, 400 + window.menuBar()->height());
    QApplication::processEvents();
    EXPECT_EQ(state.Drawing.CenterX(), 350.0);
}

TEST_F(MainWindowTest, CollapsedClientAreaNeitherCrashesNorDraws) {
    // At zero height the Display holds no pixels; grabbing the empty surface must still paint
    // without failing, and the later resize must draw again.
    ui.DrawingSurface->resize(700, 0);
    QApplication::processEvents();
    EXPECT_EQ(state.Display.Width(), 0);
    ui.DrawingSurface->grab();
    ui.DrawingSurface->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(state.Display.PixelAt(350, 200), Blue);
}

TEST_F(MainWindowTest, HelpOpensTheFileBesideTheExecutableFromAnyDirectory) {
    // A small help page is created beside the executable if none exists, and removed at the end so
    // the build tree is left as found.
    const QString helpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Nebulor.hlp");
    const bool hadHelp = QFile::exists(helpFile);
    if (!hadHelp) {
        QFile file(helpFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Pomo\xc4\x8d za test</h1></body></html>");
    }
    // The window looks for its help when it is made, as in the build tree, where the file lies beside it.
    AppState ownState;
    MainWindow own(ownState);
    MainWindowControls controls(own);
    // The path is fixed and absolute when the window is made, before the current directory
    // changes.
    EXPECT_EQ(own.HelpFileName(), helpFile);
    TemporaryDirectory elsewhere;
    const QString previous = QDir::currentPath();
    // Moving to an empty temporary folder would break any lookup relative to the current
    // directory; the message check below would then fail.
    QDir::setCurrent(QString::fromStdString(elsewhere.Path().string()));

    controls.HelpAction->trigger();
    auto* help = Find<HelpWindow>(own, "Help");
    EXPECT_TRUE(help->isVisible());
    // Help opens as its own non-modal window, and the main window stays enabled behind it.
    EXPECT_FALSE(help->isModal());
    EXPECT_TRUE(help->isWindow());
    EXPECT_FALSE(help->toPlainText().contains(QStringLiteral("Pomoč ni na voljo")));
    EXPECT_TRUE(own.isEnabled());
    if (!hadHelp) {
        QFile::remove(helpFile);
    }
    QDir::setCurrent(previous);
}

TEST_F(MainWindowTest, MissingHelpFileIsReportedInTheHelpWindow) {
    HelpWindow help(&window);
    // A path that cannot be read still opens the window, showing the message together with the
    // path.
    help.ShowContents(QStringLiteral("/nonexistent/Nebulor.hlp"));
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.toPlainText().contains(QStringLiteral("Pomoč ni na voljo")));
    EXPECT_TRUE(help.toPlainText().contains(QStringLiteral("/nonexistent/Nebulor.hlp")));
}

TEST_F(MainWindowTest, ExitAndTheCloseBoxEndTheEventLoop) {
    // Each way of closing must end the real event loop; the zero-delay timer fires only once
    // exec() is running.
    for (const bool useMenu : {true, false}) {
        SCOPED_TRACE(useMenu ? "Izhod" : "close box");
        QTimer::singleShot(0, &window, [&] {
            if (useMenu) {
                ui.QuitAction->trigger();
            } else {
                window.close();
            }
        });
        bool stillRunning = false;
        // The two-second timer stops a loop that never ends, making exec() return 1 rather than
        // hanging the test.
        QTimer::singleShot(2000, [&] {
            stillRunning = true;
            QCoreApplication::exit(1);
        });
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(stillRunning);
        // Closing hid the window, so it is shown again for the next round.
        window.show();
    }
}

TEST_F(MainWindowTest, StopRunPutsTheControlsIntoTheIdleState) {
    // The controls are set to their running or paused look by hand, without a real run.
    state.Simulation.Running = true;
    ui.StopButton->setEnabled(true);
    ui.StopButton->setText(QStringLiteral("Nadaljuj"));
    ui.StopButton->setToolTip(QStringLiteral("Nadaljuj s prikazom"));
    window.StopRun();
    // A second StopRun on an already idle window must leave the same idle state.
    window.StopRun();
    EXPECT_FALSE(state.Simulation.Running);
    EXPECT_FALSE(ui.StopButton->isEnabled());
    EXPECT_EQ(ui.StopButton->text(), QStringLiteral("Ustavi"));
    EXPECT_EQ(ui.StopButton->toolTip(), QStringLiteral("Ustavi prikaz"));
    EXPECT_TRUE(ui.StartButton->isEnabled());
}

} // namespace
} // namespace nebulor
