#include "app/TeachingView.h"
#include "app/MainWindow.h"
#include "app/ProgramSettings.h"
#include "settings/SettingsDialog.h"
#include "support/ModalDriver.h"
#include "support/SurfacePixels.h"
#include "support/WindowControls.h"
#include "view/ViewRenderer.h"
#include "view/ViewTransform.h"
#include "widgets/FocusMark.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace nebulor {
namespace {

// A key pressed and released in the window that has the keyboard focus, through the window system.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }))
        << "no window has the focus";
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(key), modifiers);
}

// What the window system has of the surface now, as painted so far: pending repaints done first. The tool
// panel over the corner is blacked out.
QImage Shown(QWidget& surface) {
    QApplication::processEvents();
    const QPoint corner = surface.mapTo(surface.window(), QPoint());
    QImage image =
        surface.screen()
            ->grabWindow(surface.window()->winId(), corner.x(), corner.y(), surface.width(), surface.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    QPainter(&image).fillRect(Find<QWidget>(*surface.window(), "Panel2")->geometry(), Qt::black);
    return image;
}

// The surface's pixels, with the tool panel's place blacked out as Shown has it.
QImage SurfaceImage(const Surface& surface, const QWidget& window) {
    QImage image = QImage(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
                          surface.Width() * static_cast<qsizetype>(sizeof(Pixel)), QImage::Format_RGB32)
                       .copy();
    QPainter(&image).fillRect(Find<QWidget>(window, "Panel2")->geometry(), Qt::black);
    return image;
}

// A star and two planets on circles about it, near the centre.
void PutBodies(AppState& app) {
    BodyTable& table = app.Table;
    SimulationState& sim = app.Simulation;
    sim.BodyCount = 3;
    const struct {
        const char* name;
        Vector2 position;
        Vector2 velocity;
        double mass;
        int radius;
    } bodies[] = {
        {"Sonce", {0, 0}, {0, 0}, 1000, 6},
        {"Zemlja", {100, 0}, {0, 0x1.0p+5 * std::sqrt(1000.0 / 100)}, 1, 3},
        {"Mars", {0, -150}, {0x1.0p+5 * std::sqrt(1000.0 / 150), 0}, 1, 2},
    };
    int b = 1;
    for (const auto& body : bodies) {
        table.SetCell(b, NameRow, body.name);
        sim.Positions[0][b] = body.position;
        sim.StartVelocities[b] = body.velocity;
        sim.Masses[b] = body.mass;
        sim.Radii[b] = body.radius;
        ++b;
    }
    sim.CurrentBuffer = 0;
}

class TeachingViewTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test begins from the default view, whatever the one before left in the settings.
        ProgramSettings().clear();
        Open();
    }

    void Open() {
        ui.reset();
        window.reset();
        window = std::make_unique<MainWindow>(app);
        ui = std::make_unique<MainWindowControls>(*window);
        ui->Timer->setInterval(std::chrono::hours(1)); // ticks are given by hand
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view = Find<TeachingView>(*window, "Pogled");
    }

    QAction* Action(const char* name) const { return Find<QAction>(*window, name); }

    // Starts a run of the bodies put and gives it ticks of this many steps.
    void Run(int ticks, int speed) {
        PutBodies(app);
        window->StartRun();
        ui->RunControl->SetSpeed(speed);
        for (int tick = 0; tick < ticks; ++tick) {
            ui->RunControl->Tick();
        }
        QApplication::processEvents();
    }

    AppState app;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainWindowControls> ui;
    TeachingView* view = nullptr;
};

TEST_F(TeachingViewTest, ThePogledMenuFollowsNastavitveAndItsItemsAreReachedByKeys) {
    QList<QString> titles;
    for (QAction* action : window->menuBar()->actions()) {
        titles << action->text();
    }
    const auto settings = titles.indexOf(QStringLiteral("&Nastavitve"));
    ASSERT_GE(settings, 0);
    ASSERT_LT(settings + 1, titles.size());
    EXPECT_EQ(titles[settings + 1], QStringLiteral("Po&gled"));

    // Alt+G opens the menu, each item's access key chooses it; the checks show the view's state.
    struct Case {
        int key;
        const char* item;
        bool ViewState::*option;
    };
    const Case cases[] = {
        {Qt::Key_S, "Sledi1", &ViewState::Trails},
        {Qt::Key_I, "ImenaInBarve1", &ViewState::Names},
        {Qt::Key_T, "TeziscniSistem1", &ViewState::CentreOfMass},
        {Qt::Key_R, "Merilo1", &ViewState::Scale},
    };
    // Alt+G, then the item's access key: the menu closes and the item and the view show the choice.
    const auto choose = [&](const Case& c, bool expected) {
        SCOPED_TRACE(c.item);
        Press(Qt::Key_G, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        Press(c.key);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_EQ(view->State().*c.option, expected);
        EXPECT_EQ(Action(c.item)->isChecked(), expected);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    };
    for (const Case& c : cases) {
        choose(c, true);
    }
    EXPECT_TRUE(view->IsShown());

    // A second choice of each turns it off again; with every one off at 1:1 the surface is back.
    for (const Case& c : cases) {
        choose(c, false);
    }
    EXPECT_FALSE(view->IsShown());

    for (const char* name :
         {"Sledi1", "ImenaInBarve1", "TeziscniSistem1", "Merilo1", "Povecaj1", "Pomanjsaj1", "Prilagodi1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Action(name)->toolTip().isEmpty());
    }
}

TEST_F(TeachingViewTest, ZoomKeysZoomAboutTheCentreAndFitBringsAFarBodyIn) {
    PutBodies(app);
    app.Simulation.Positions[0][3] = {3000, -2000};
    window->StartRun();
    window->StopRun();
    const QSize size = ui->DrawingSurface->size();

    Press(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(view->State().Zoom, 1.25);
    EXPECT_TRUE(view->IsShown());
    Press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view->State().Zoom, 1.0);
    EXPECT_FALSE(view->IsShown());
    Press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view->State().Zoom, 0.8);

    Press(Qt::Key_0, Qt::ControlModifier);
    const ViewTransform transform(view->State(), size);
    const int margin = FitMargin(size);
    for (int body = 1; body <= 3; ++body) {
        SCOPED_TRACE(body);
        const QPointF at = transform.ToImage(view->Paths().Position(body));
        EXPECT_GE(at.x(), margin);
        EXPECT_LE(at.x(), size.width() - margin);
        EXPECT_GE(at.y(), margin);
        EXPECT_LE(at.y(), size.height() - margin);
    }
    // The far body is at the window's edge, less the margin: the fit is not loose.
    const QPointF far = transform.ToImage(view->Paths().Position(3));
    EXPECT_TRUE(std::abs(far.x() - (size.width() - margin)) < 2 ||
                std::abs(far.y() - (size.height() - margin)) < 2)
        << far.x() << ", " << far.y();
}

TEST_F(TeachingViewTest, FitBeforeTheRunKeepsTheFigureEightInTheWindow) {
    window->QueueOpen(NEBULOR_SCENES_DIR "/osmica.nbl");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.Simulation.BodyCount == 3; }));
    Action("Sledi1")->trigger();
    // The bodies start on a short line across the eight's middle: fitted to them alone, the eight would
    // leave the window.
    Press(Qt::Key_0, Qt::ControlModifier);
    const ViewState fitted = view->State();
    const QSize size = ui->DrawingSurface->size();

    window->StartRun();
    ui->RunControl->SetSpeed(RunController::MaxSpeed);
    for (int tick = 0; tick < 100; ++tick) {
        ui->RunControl->Tick();
    }
    ASSERT_EQ(view->Paths().Steps(), 10000);
    EXPECT_EQ(view->State().Zoom, fitted.Zoom);
    const ViewTransform transform(view->State(), size);
    double left = size.width();
    double right = 0;
    for (const PathPiece& piece : view->Paths().Pieces()) {
        for (int row = 0; row < piece.Rows; ++row) {
            for (int body = 1; body <= 3; ++body) {
                const QPointF at = transform.ToImage(piece.Points[row * view->Paths().Stride() + body]);
                ASSERT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(at)) << at.x() << ", " << at.y();
                left = std::min(left, at.x());
                right = std::max(right, at.x());
            }
        }
    }
    // And it fills the window's width, but for the margins.
    EXPECT_GT(right - left, size.width() - 3 * FitMargin(size));
}

TEST_F(TeachingViewTest, TheWheelZoomsAboutThePointerAndALeftDragPans) {
    Run(1, 1);
    QWidget& surface = *ui->DrawingSurface;
    const QSize size = surface.size();
    const QPoint pointer(230, 140);
    const Vector2 under = ViewTransform(view->State(), size).FromImage(pointer);

    QWheelEvent notch(pointer, surface.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&surface, &notch);
    EXPECT_EQ(view->State().Zoom, 1.25);
    QPointF after = ViewTransform(view->State(), size).ToImage(under);
    EXPECT_NEAR(after.x(), pointer.x(), 1e-9);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-9);

    // Two notches back the other way, about another point.
    const QPoint other(500, 300);
    QWheelEvent back(other, surface.mapToGlobal(other), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    const Vector2 underOther = ViewTransform(view->State(), size).FromImage(other);
    QApplication::sendEvent(&surface, &back);
    EXPECT_DOUBLE_EQ(view->State().Zoom, 0.8);
    after = ViewTransform(view->State(), size).ToImage(underOther);
    EXPECT_NEAR(after.x(), other.x(), 1e-9);
    EXPECT_NEAR(after.y(), other.y(), 1e-9);

    // The point under the button follows the pointer to where it is let go.
    const QPoint from(300, 200);
    const QPoint to(420, 130);
    const Vector2 grabbed = ViewTransform(view->State(), size).FromImage(from);
    QTest::mousePress(&surface, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&surface, QPoint(350, 190));
    QTest::mouseMove(&surface, to);
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::NoModifier, to);
    after = ViewTransform(view->State(), size).ToImage(grabbed);
    EXPECT_NEAR(after.x(), to.x(), 1e-9);
    EXPECT_NEAR(after.y(), to.y(), 1e-9);

    // Moves without the button pan nothing.
    const ViewState dragged = view->State();
    QTest::mouseMove(&surface, QPoint(100, 100));
    EXPECT_EQ(view->State().Pan.x, dragged.Pan.x);
    EXPECT_EQ(view->State().Pan.y, dragged.Pan.y);
}

TEST_F(TeachingViewTest, WithEveryItemOffAt1To1TheWindowShowsTheSurfacePixelForPixel) {
    Run(5, 10);
    QWidget& surface = *ui->DrawingSurface;
    ASSERT_EQ(surface.size(), QSize(app.Display.Width(), app.Display.Height()));
    EXPECT_EQ(Shown(surface), SurfaceImage(app.Display, *window));

    for (const char* item : {"Sledi1", "ImenaInBarve1", "TeziscniSistem1", "Merilo1"}) {
        SCOPED_TRACE(item);
        Action(item)->trigger();
        ui->RunControl->Tick();
        QApplication::processEvents();
        EXPECT_NE(Shown(surface), SurfaceImage(app.Display, *window));
        // The run went on meanwhile on the surface, unseen; all of it comes back.
        Action(item)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(Shown(surface), SurfaceImage(app.Display, *window));
    }

    // Zoomed in and out again, and panned by a drag while zoomed: the same.
    Press(Qt::Key_Plus, Qt::ControlModifier);
    QTest::mousePress(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseMove(&surface, QPoint(340, 260));
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(340, 260));
    ui->RunControl->Tick();
    Press(Qt::Key_Minus, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(Shown(surface), SurfaceImage(app.Display, *window));
}

TEST_F(TeachingViewTest, StartOpenAndOkInTheSettingsBeginNewPaths) {
    Run(10, 10);
    EXPECT_EQ(view->Paths().Steps(), 100);
    EXPECT_EQ(view->Paths().BodyCount(), 3);

    window->StartRun();
    EXPECT_EQ(view->Paths().Steps(), 0);
    ui->RunControl->Tick();
    EXPECT_EQ(view->Paths().Steps(), 10);

    window->QueueOpen(NEBULOR_SCENES_DIR "/osmica.nbl");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.Simulation.BodyCount == 3 && view->Paths().Steps() == 0; }));
    EXPECT_EQ(view->Paths().Position(1).x, app.Simulation.Positions[0][1].x);

    Run(3, 7);
    EXPECT_EQ(view->Paths().Steps(), 21);
    SettingsDialog dialog(app.Table, app.Simulation, window.get());
    window->SetSettingsDialog(&dialog);
    WhenModalOpens<SettingsDialog>(
        [](SettingsDialog& shown) { Find<QPushButton>(shown, "OKGUMB")->click(); });
    window->ShowSettings();
    EXPECT_EQ(view->Paths().Steps(), 0);
    EXPECT_EQ(view->Paths().Position(2).x, app.Simulation.Positions[0][2].x);
}

TEST_F(TeachingViewTest, PathsLookTheSameAtEverySpeed) {
    Action("Sledi1")->trigger();
    Action("ImenaInBarve1")->trigger();
    Run(1, 100);
    const QImage fast = Shown(*ui->DrawingSurface);
    // The last tick alone is shown by the tick itself.
    Run(99, 1);
    ui->RunControl->Tick();
    const QImage slow = Shown(*ui->DrawingSurface);
    Run(9, 10);
    ui->RunControl->Tick();
    const QImage between = Shown(*ui->DrawingSurface);
    EXPECT_EQ(slow, fast);
    EXPECT_EQ(slow, between);
    // Not a picture of nothing: the planets have moved along coloured paths.
    Run(0, 1);
    EXPECT_NE(Shown(*ui->DrawingSurface), slow);
}

// The window keeps the paths drawn so far and adds each tick's: what it shows must be what drawing the same
// state afresh shows, also after a zoom, a pan or a new size, each of which draws the paths anew.
TEST_F(TeachingViewTest, TheWindowShowsWhatAFreshDrawingOfTheSameStateShows) {
    Action("Sledi1")->trigger();
    Action("ImenaInBarve1")->trigger();
    Action("TeziscniSistem1")->trigger();
    Run(12, 10);
    QWidget& surface = *ui->DrawingSurface;
    const auto fresh = [&] {
        QImage image(surface.size(), QImage::Format_RGB32);
        const ViewScene scene{{QStringLiteral("Sonce"), QStringLiteral("Zemlja"), QStringLiteral("Mars")}};
        ViewRenderer().Render(image, view->State(), view->Paths(), scene);
        QPainter(&image).fillRect(Find<QWidget>(*window, "Panel2")->geometry(), Qt::black);
        return image;
    };
    // A few more ticks, each drawn over what the window kept.
    const auto tickAndCompare = [&](const char* after) {
        SCOPED_TRACE(after);
        for (int tick = 0; tick < 6; ++tick) {
            ui->RunControl->Tick();
            QApplication::processEvents();
        }
        const QImage shown = Shown(surface);
        const QImage expected = fresh();
        ASSERT_EQ(shown.size(), expected.size());
        // The focus mark over the edge is the window's own.
        const QRect inside =
            shown.rect().adjusted(FocusMarkWidth, FocusMarkWidth, -FocusMarkWidth, -FocusMarkWidth);
        int differ = 0;
        int inked = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                differ += shown.pixel(x, y) != expected.pixel(x, y);
                inked += expected.pixel(x, y) != qRgb(255, 255, 255) && expected.pixel(x, y) != qRgb(0, 0, 0);
            }
        }
        EXPECT_EQ(differ, 0);
        // Paths and bodies were drawn: not a comparison of two white pictures.
        EXPECT_GT(inked, 600);
    };
    tickAndCompare("ticks only");

    Press(Qt::Key_Plus, Qt::ControlModifier);
    tickAndCompare("zoomed in");

    QTest::mousePress(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseMove(&surface, QPoint(340, 250));
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(340, 250));
    tickAndCompare("panned");

    const QSize before = surface.size();
    window->resize(window->size() + QSize(120, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface.size() != before; }));
    tickAndCompare("resized");

    Action("TeziscniSistem1")->trigger();
    tickAndCompare("centre of mass off");
}

TEST_F(TeachingViewTest, TheChoicesAreKeptForTheNextRunOfTheProgram) {
    Run(1, 1);
    Action("Sledi1")->trigger();
    Action("Merilo1")->trigger();
    Press(Qt::Key_Plus, Qt::ControlModifier);
    QWidget& surface = *ui->DrawingSurface;
    QTest::mousePress(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseMove(&surface, QPoint(310, 230));
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(310, 230));
    const ViewState before = view->State();
    ASSERT_NE(before.Pan.y, 0.0);

    Open();
    const ViewState after = view->State();
    EXPECT_TRUE(after.Trails);
    EXPECT_FALSE(after.Names);
    EXPECT_FALSE(after.CentreOfMass);
    EXPECT_TRUE(after.Scale);
    EXPECT_EQ(after.Zoom, before.Zoom);
    EXPECT_EQ(after.Pan.x, before.Pan.x);
    EXPECT_EQ(after.Pan.y, before.Pan.y);
    EXPECT_TRUE(Action("Sledi1")->isChecked());
    EXPECT_FALSE(Action("ImenaInBarve1")->isChecked());
    EXPECT_FALSE(Action("TeziscniSistem1")->isChecked());
    EXPECT_TRUE(Action("Merilo1")->isChecked());
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(&window->CurrentView(), &view->State());
}

} // namespace
} // namespace nebulor
