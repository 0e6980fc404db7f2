#include "app/MainWindow.h"
#include "simulation/IntegrationStep.h"
#include "support/ModalDriver.h"
#include "support/SurfacePixels.h"
#include "support/WindowControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace nebulor {
namespace {

struct Body {
    Vector2 position;
    Vector2 startVelocity; // lengths per 32 steps
    double mass;
    int radius;
};

// Collects the areas that the drawing surface repaints.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    QRegion painted;
};

class RunControlTest : public testing::Test {
protected:
    void SetUp() override {
        // Ticks are given by hand, one at a time; the timer itself still starts and stops with the run.
        ui.Timer->setInterval(std::chrono::hours(1));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    SimulationState& Sim() { return app.Simulation; }

    // Puts the bodies into the start configuration and shows it, as loading a scene does.
    void UseBodies(std::initializer_list<Body> bodies) {
        Sim().BodyCount = static_cast<int32_t>(bodies.size());
        int b = 1;
        for (const Body& body : bodies) {
            Sim().Positions[0][b] = body.position;
            Sim().StartVelocities[b] = body.startVelocity;
            Sim().Masses[b] = body.mass;
            Sim().Radii[b++] = body.radius;
        }
        Sim().CurrentBuffer = 0;
        app.Drawing.RedrawBodies(ui.DrawingSurface->width(), ui.DrawingSurface->height(), 0);
    }

    std::vector<Pixel> Picture() const { return Pixels(app.Display); }

    // What a fresh redraw of the current buffer shows.
    std::vector<Pixel> FreshPicture() const {
        return RedrawnPixels(app.Simulation, app.Display.Width(), app.Display.Height(), Sim().CurrentBuffer);
    }

    bool WhiteOnceErased() {
        for (int b = 1; b <= LastBody(Sim()); ++b) {
            app.Drawing.DrawBody(Sim().CurrentBuffer, b);
        }
        return AllWhite(app.Display);
    }

    Pixel At(double x, double y) const {
        return app.Display.PixelAt(static_cast<int>(app.Drawing.CenterX() + x),
                                   static_cast<int>(app.Drawing.CenterY() - y));
    }
    const SimulationState& Sim() const { return app.Simulation; }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // What the drawing surface repaints for one tick, the repaints it schedules included.
    QRegion PaintedBy(const std::function<void()>& tick) {
        QApplication::processEvents();
        PaintRecorder recorder;
        ui.DrawingSurface->installEventFilter(&recorder);
        tick();
        QApplication::processEvents();
        ui.DrawingSurface->removeEventFilter(&recorder);
        return recorder.painted;
    }
    QRegion PaintedByATick() {
        return PaintedBy([this] { ui.RunControl->Tick(); });
    }

    void ExpectStopButton(bool enabled, const char* caption, const char* hint) {
        EXPECT_EQ(ui.StopButton->isEnabled(), enabled);
        EXPECT_EQ(ui.StopButton->text(), QString::fromUtf8(caption));
        EXPECT_EQ(ui.StopButton->toolTip(), QString::fromUtf8(hint));
    }

    AppState app;
    MainWindow window{app};
    MainWindowControls ui{window};
};

// A body of no mass crossing the surface at one length per step, so the step count is its position.
const Body Walker{{-100.0, 0.0}, {32.0, 0.0}, 0.0, 4};

TEST_F(RunControlTest, IdleUntilStartThenOneTickPerformsAsManyStepsAsTheSpeedBarShows) {
    ExpectStopButton(false, "Ustavi", "Ustavi prikaz");
    EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: 5"));
    UseBodies({Walker});
    const auto idle = Picture();
    ui.RunControl->Tick();
    EXPECT_EQ(Picture(), idle);
    EXPECT_EQ(Sim().CurrentBuffer, 0);

    Click(ui.StartButton);
    EXPECT_TRUE(Sim().Running);
    ExpectStopButton(true, "Ustavi", "Ustavi prikaz");
    EXPECT_EQ(Sim().CurrentBuffer, 0);
    EXPECT_EQ(Sim().NextBuffer, 1);
    EXPECT_EQ(Sim().Velocities[1].x, 1.0);
    EXPECT_EQ(Picture(), FreshPicture());

    double x = -100.0;
    for (const int speed : {5, 1, 100, 37}) {
        SCOPED_TRACE(speed);
        ui.SpeedBar->setValue(speed);
        ui.RunControl->Tick();
        x += speed;
        EXPECT_EQ(Sim().Positions[Sim().CurrentBuffer][1].x, x);
        EXPECT_EQ(Picture(), FreshPicture());
    }
}

TEST_F(RunControlTest, PauseAndContinueWithoutAJump) {
    UseBodies({{{0.0, 0.0}, {0.0, 0.0}, 2000.0, 7}, {{150.0, 0.0}, {0.0, 15.0}, 1.0, 2}});
    Click(ui.StartButton);
    // The same run without a pause, for comparison.
    SimulationState uninterrupted = Sim();
    Surface scratch; // empty: nothing is painted
    BodyDrawing scratchDrawing(uninterrupted, scratch);
    for (int step = 0; step < 10; ++step) {
        ASSERT_FALSE(SimulationStep(uninterrupted, scratchDrawing).EndsRun());
    }

    ui.RunControl->Tick();
    const int buffer = Sim().CurrentBuffer;
    const auto picture = Picture();
    Click(ui.StopButton);
    EXPECT_FALSE(Sim().Running);
    ExpectStopButton(true, "Nadaljuj", "Nadaljuj s prikazom");
    ui.RunControl->Tick();
    ui.RunControl->Tick();
    EXPECT_EQ(Picture(), picture);
    EXPECT_EQ(Sim().CurrentBuffer, buffer);

    Click(ui.StopButton);
    EXPECT_TRUE(Sim().Running);
    ExpectStopButton(true, "Ustavi", "Ustavi prikaz");
    EXPECT_EQ(Picture(), picture);
    ui.RunControl->Tick();
    // Ten steps in all, as if there had been no pause.
    EXPECT_EQ(Sim().CurrentBuffer, uninterrupted.CurrentBuffer);
    for (const int b : {1, 2}) {
        EXPECT_EQ(Sim().Positions[Sim().CurrentBuffer][b].x,
                  uninterrupted.Positions[uninterrupted.CurrentBuffer][b].x);
        EXPECT_EQ(Sim().Positions[Sim().CurrentBuffer][b].y,
                  uninterrupted.Positions[uninterrupted.CurrentBuffer][b].y);
    }
    EXPECT_EQ(Picture(), FreshPicture());
}

TEST_F(RunControlTest, StartWhilePausedOrRunningBeginsAgainFromTheStartConfiguration) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        UseBodies({{{0.0, 0.0}, {0.0, 0.0}, 2000.0, 7}, {{150.0, 0.0}, {0.0, 15.0}, 1.0, 2}});
        Click(ui.StartButton);
        ui.RunControl->Tick();
        ui.RunControl->Tick();
        EXPECT_NE(Sim().Velocities[2].x, 0.0);
        if (paused) {
            Click(ui.StopButton);
        }
        Click(ui.StartButton);
        EXPECT_TRUE(Sim().Running);
        ExpectStopButton(true, "Ustavi", "Ustavi prikaz");
        EXPECT_EQ(Sim().CurrentBuffer, 0);
        EXPECT_EQ(Sim().NextBuffer, 1);
        EXPECT_EQ(Sim().Velocities[2].x, 0.0);
        EXPECT_EQ(Sim().Velocities[2].y, 15.0 / 32.0);
        EXPECT_EQ(Sim().Positions[0][2].x, 150.0);
        EXPECT_EQ(Picture(), FreshPicture());
        EXPECT_EQ(At(150, 0), Blue);
    }
}

TEST_F(RunControlTest, TickEndsWithTheStepThatHalts) {
    // Body 1 closes in on body 2 by 3 per step: 10, 7, then 4 apart, so the third step halts.
    UseBodies({{{-5.0, 0.0}, {96.0, 0.0}, 0.0, 3}, {{5.0, 0.0}, {0.0, 0.0}, 0.0, 3}});
    ui.SpeedBar->setValue(100);
    Click(ui.StartButton);
    ui.RunControl->Tick();
    EXPECT_FALSE(Sim().Running);
    ExpectStopButton(false, "Ustavi", "Ustavi prikaz");
    EXPECT_EQ(Sim().CurrentBuffer, 2);
    EXPECT_EQ(Sim().Positions[2][1].x, 4.0); // three steps, the last one in place
    // The picture froze at x = 1 and x = 5 with the pair in red.
    for (const double x : {-1.0, 1.0, 3.0, 5.0, 7.0}) {
        EXPECT_EQ(At(x, 0), Red) << x;
    }
    const auto frozen = Picture();
    ui.RunControl->Tick();
    EXPECT_EQ(Picture(), frozen);
    EXPECT_EQ(Sim().Positions[2][1].x, 4.0);
}

TEST_F(RunControlTest, SpeedLabelFollowsTheBar) {
    QScrollBar* bar = ui.SpeedBar;
    bar->setFocus();
    // Left and Up lower the speed, Right and Down raise it, as on a classic horizontal scroll bar.
    const struct {
        Qt::Key key;
        int value;
    } keys[] = {{Qt::Key_End, 100}, {Qt::Key_Right, 100},   {Qt::Key_PageUp, 90}, {Qt::Key_Left, 89},
                {Qt::Key_Up, 88},   {Qt::Key_Home, 1},      {Qt::Key_Left, 1},    {Qt::Key_Right, 2},
                {Qt::Key_Down, 3},  {Qt::Key_PageDown, 13}, {Qt::Key_PageUp, 3},  {Qt::Key_PageUp, 1}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        QTest::keyClick(bar, k.key);
        EXPECT_EQ(bar->value(), k.value);
        EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: %1").arg(bar->value()));
    }
    bar->setValue(100);
    EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: 100"));
    bar->setValue(11);

    // While the thumb is dragged, before it is let go.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(bar, thumb.center() + QPoint(120, 0));
    EXPECT_TRUE(bar->isSliderDown());
    EXPECT_GT(bar->value(), 11);
    EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: %1").arg(bar->value()));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(120, 0));
}

TEST_F(RunControlTest, ResizeWhileRunningOrPausedLeavesNoTrails) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        window.resize(708, 446);
        UseBodies({{{0.0, 0.0}, {0.0, 0.0}, 2000.0, 7}, {{150.0, 0.0}, {0.0, 15.0}, 1.0, 20}});
        ui.SpeedBar->setValue(50);
        Click(ui.StartButton);
        ui.RunControl->Tick();
        if (paused) {
            Click(ui.StopButton);
        }
        window.resize(1000, 700);
        QApplication::processEvents();
        ASSERT_GT(ui.DrawingSurface->width(), 900);
        EXPECT_EQ(app.Drawing.CenterX(), ui.DrawingSurface->width() / 2);
        EXPECT_EQ(Picture(), FreshPicture());
        if (paused) {
            Click(ui.StopButton);
        }
        for (int tick = 0; tick < 20; ++tick) {
            ui.RunControl->Tick();
        }
        EXPECT_TRUE(Sim().Running);
        EXPECT_TRUE(WhiteOnceErased());
    }
}

TEST_F(RunControlTest, TickRepaintsOnlyWhatMoved) {
    UseBodies({{{0.0, 0.0}, {0.0, 0.0}, 2000.0, 7}, {{150.0, 0.0}, {0.0, 15.0}, 1.0, 2}});
    Click(ui.StartButton);
    const QRect painted = PaintedByATick().boundingRect();
    ASSERT_FALSE(painted.isEmpty());
    // Body 1 (radius 7) barely moves; body 2 (radius 2) moves about 2.3 upwards from (150, 0).
    const QRect moved(QPoint(int(app.Drawing.CenterX()) - 7, int(app.Drawing.CenterY()) - 7),
                      QPoint(int(app.Drawing.CenterX()) + 152, int(app.Drawing.CenterY()) + 7));
    EXPECT_TRUE(moved.contains(painted))
        << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
}

TEST_F(RunControlTest, TickRepaintsTheMovedBodiesAndNotTheSpaceBetween) {
    // Two bodies without mass in opposite corners, each moving 5 to the right in a tick at speed 5.
    UseBodies({{{-250.0, 120.0}, {32.0, 0.0}, 0.0, 6}, {{250.0, -120.0}, {32.0, 0.0}, 0.0, 6}});
    Click(ui.StartButton);
    const QRegion painted = PaintedByATick();
    const int x = int(app.Drawing.CenterX());
    const int y = int(app.Drawing.CenterY());
    for (const QPoint& place : {QPoint(x - 250, y - 120), QPoint(x - 245, y - 120), QPoint(x + 250, y + 120),
                                QPoint(x + 255, y + 120)}) {
        EXPECT_TRUE(painted.contains(place)) << place.x() << ", " << place.y();
    }
    EXPECT_FALSE(painted.contains(QPoint(x, y)));
}

TEST_F(RunControlTest, ArithmeticErrorEndsTheRunAndIsShownOnce) {
    // Centres 2e308 apart: the distance leaves the double range in the first step.
    UseBodies({{{-1e308, 0.0}, {0.0, 0.0}, 1.0, 3}, {{1e308, 0.0}, {0.0, 0.0}, 1.0, 3}, Walker});
    int boxes = 0;
    QString text;
    QMessageBox* seen = nullptr;
    bool closed = false;
    // Read each box that appears, keep it open for several ticks (each must do nothing), then press OK.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box != seen) {
            seen = box;
            ++boxes;
            text = box->text();
            QTimer::singleShot(200, box, [box, &closed] {
                box->button(QMessageBox::Ok)->click();
                closed = true;
            });
        }
    });
    watcher.start(5);
    ui.Timer->setInterval(20);
    Click(ui.StartButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    QTest::qWait(200); // ticks go on; none may bring another box
    watcher.stop();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, QStringLiteral("Floating point overflow."));
    EXPECT_FALSE(Sim().Running);
    EXPECT_FALSE(ui.Timer->isActive());
    ExpectStopButton(false, "Ustavi", "Ustavi prikaz");
    // Nothing moved: the walker is where Start drew it.
    EXPECT_EQ(Sim().CurrentBuffer, 0);
    EXPECT_EQ(Picture(), FreshPicture());
    EXPECT_EQ(At(-100, 0), Blue);
}

TEST_F(RunControlTest, ArithmeticErrorPartWayThroughATickLeavesThePictureOfTheStepsBeforeIt) {
    // 4e307 + 1.12e307 k apart after k steps: the distance of step 14 leaves the double range, before
    // that step moves anything.
    UseBodies({{{-2e307, 0.0}, {-1.792e308, 0.0}, 1.0, 3}, {{2e307, 0.0}, {1.792e308, 0.0}, 1.0, 3}, Walker});
    ui.SpeedBar->setValue(100);
    Click(ui.StartButton);
    QString shown;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    const QRegion painted = PaintedBy([this] { ui.RunControl->Tick(); });
    EXPECT_EQ(shown, QStringLiteral("Floating point overflow."));
    EXPECT_FALSE(Sim().Running);
    EXPECT_FALSE(ui.Timer->isActive());
    EXPECT_EQ(Sim().Positions[Sim().CurrentBuffer][3].x, -87.0); // thirteen steps
    EXPECT_EQ(Picture(), FreshPicture());
    EXPECT_EQ(At(-87, 0), Blue);
    EXPECT_EQ(At(-100, 0), White);
    // And the window shows it.
    const int y = int(app.Drawing.CenterY());
    for (const int x : {-100, -87}) {
        EXPECT_TRUE(painted.contains(QPoint(int(app.Drawing.CenterX()) + x, y))) << x;
    }
}

} // namespace
} // namespace nebulor
