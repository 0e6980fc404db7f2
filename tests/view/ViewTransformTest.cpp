// Where the teaching view puts things: the surface's mapping at 1:1, zoom about a point, pan, fit, and the
// state kept between runs of the program.

#include "view/ViewTransform.h"

#include "support/HandMovedBodies.h"
#include "support/TemporaryDirectory.h"
#include "view/PathStore.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nebulor {
namespace {

TEST(ViewTransformTest, AtOneToOneWithoutTheCentreOfMassABodyLiesWhereTheSurfaceDrawsIt) {
    struct Case {
        QSize image;
        Vector2 position;
        // For the odd size 701 × 401 the origin still lands on (350, 200), so the centre is the
        // whole half of each side, with the remainder dropped.
        QPointF expected; // CenterX + x, CenterY - y, the centre of the figure on the surface
    };
    const Case cases[] = {
        {{700, 400}, {0, 0}, {350, 200}},          {{700, 400}, {150, 0}, {500, 200}},
        {{700, 400}, {0, 10}, {350, 190}},         {{701, 401}, {0, 0}, {350, 200}},
        {{700, 400}, {-0.5, 0.5}, {349.5, 199.5}},
    };
    const ViewState plain;
    // A default-constructed state must count as plain; the cases rely on it mapping exactly like
    // the surface.
    ASSERT_TRUE(plain.IsPlain());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        EXPECT_EQ(ViewTransform(plain, c.image).ToImage(c.position), c.expected);
    }
}

TEST(ViewTransformTest, ZoomAndPanScaleAboutThePannedPoint) {
    ViewState state;
    state.Trails = true;
    state.Zoom = 2.0;
    state.Pan = {10.0, 20.0};
    // Pan is the simulation point at the image centre. At zoom 2, (10, 25) lies 5 lengths above
    // the pan, so it sits 10 pixels up, at y 190. FromImage inverts this, turning (390, 190) back
    // into (30, 25).
    const ViewTransform transform(state, QSize(700, 400));
    // (30, 20) is 20 lengths right of the pan: 40 pixels right of the centre.
    EXPECT_EQ(transform.ToImage({30, 20}), QPointF(390, 200));
    EXPECT_EQ(transform.ToImage({10, 25}), QPointF(350, 190));
    const Vector2 back = transform.FromImage(QPointF(390, 190));
    EXPECT_EQ(back.x, 30.0);
    EXPECT_EQ(back.y, 25.0);
}

TEST(ViewTransformTest, ZoomingAboutAPointKeepsWhatLiesUnderIt) {
    const QSize image(700, 400);
    struct Case {
        QPointF point;
        double factor;
    };
    const Case cases[] = {{{450, 200}, 2.0}, {{0, 0}, 1.25}, {{699, 399}, 0.8}, {{123.5, 321.25}, 1.0 / 3}};
    ViewState state;
    state.Names = true;
    state.Zoom = 1.5;
    state.Pan = {-12.0, 7.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y() << " by " << c.factor);
        // For each case, the simulation point under the pixel before zooming must map back onto
        // that same pixel after zooming, within 1e-9. The zoom itself must be multiplied exactly
        // by the factor.
        const Vector2 under = ViewTransform(state, image).FromImage(c.point);
        const ViewState zoomed = ZoomedAbout(state, image, c.point, c.factor);
        EXPECT_DOUBLE_EQ(zoomed.Zoom, state.Zoom * c.factor);
        const QPointF now = ViewTransform(zoomed, image).ToImage(under);
        EXPECT_NEAR(now.x(), c.point.x(), 1e-9);
        EXPECT_NEAR(now.y(), c.point.y(), 1e-9);
    }
    // Worked by hand: at 1:1, the point 100 lengths right of the origin, zoomed 2 about: the pan goes
    // halfway.
    ViewState trails;
    trails.Trails = true;
    // At 1:1, pixel 450 is simulation x = 100. To keep it at pixel 450 at zoom 2, 350 + 2 × (100 −
    // pan) must equal 450, which gives pan = 50.
    const ViewState zoomed = ZoomedAbout(trails, image, QPointF(450, 200), 2.0);
    EXPECT_EQ(zoomed.Pan.x, 50.0);
    EXPECT_EQ(zoomed.Pan.y, 0.0);
    // About the centre the pan stays, and steps in and out come back to 1:1 exactly.
    ViewState stepped = ZoomedAbout(state, image, QPointF(350, 200), ViewState::ZoomStep);
    EXPECT_EQ(stepped.Pan.x, state.Pan.x);
    EXPECT_EQ(stepped.Pan.y, state.Pan.y);
    // Seven steps in and seven steps out must return to a zoom of exactly 1.0. The check is an
    // exact equality, so any rounding drift across the fourteen steps fails it.
    for (int i = 0; i < 7; ++i) {
        trails = ZoomedAbout(trails, image, QPointF(350, 200), ViewState::ZoomStep);
    }
    for (int i = 0; i < 7; ++i) {
        trails = ZoomedAbout(trails, image, QPointF(350, 200), 1 / ViewState::ZoomStep);
    }
    EXPECT_EQ(trails.Zoom, 1.0);
}

TEST(ViewTransformTest, DraggingMovesThePictureWithThePointer) {
    const QSize image(640, 480);
    ViewState state;
    state.Trails = true;
    state.Zoom = 2.5;
    const Vector2 point{37.0, -11.0};
    const QPointF before = ViewTransform(state, image).ToImage(point);
    // The drag is given in pixels. Any point moves by exactly those pixels on the image, whatever
    // the zoom (2.5 here).
    const ViewState panned = PannedBy(state, QPointF(30, -20));
    const QPointF after = ViewTransform(panned, image).ToImage(point);
    EXPECT_NEAR(after.x() - before.x(), 30.0, 1e-12);
    EXPECT_NEAR(after.y() - before.y(), -20.0, 1e-12);
}

TEST(ViewTransformTest, TheStateIsKeptWithinItsLimitsAndThePlainViewCannotBeMoved) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        ViewState given;
        double zoom;
        Vector2 pan;
    };
    ViewState plainMoved;
    plainMoved.Pan = {5, 5};
    ViewState nearOne;
    nearOne.Scale = true;
    nearOne.Zoom = 1.0 + 1e-12;
    nearOne.Pan = {3, 4};
    ViewState tooClose;
    tooClose.Zoom = 1e9;
    ViewState tooFar;
    tooFar.Zoom = 1e-12;
    ViewState broken;
    broken.Trails = true;
    broken.Zoom = nan;
    broken.Pan = {nan, std::numeric_limits<double>::infinity()};
    // Normalised handles each case as follows. A state with every option off at 1:1 loses its pan.
    // A zoom within 1e-12 of 1 snaps to exactly 1 and keeps its pan, because Scale is on. Zooms
    // out of range are clamped to MaxZoom or MinZoom. A NaN zoom becomes 1, and a NaN or infinite
    // pan becomes 0.
    const Case cases[] = {
        {"every option off at 1:1", plainMoved, 1.0, {0, 0}},
        {"a zoom a hair from 1", nearOne, 1.0, {3, 4}},
        {"closer than the closest", tooClose, ViewState::MaxZoom, {0, 0}},
        {"farther than the farthest", tooFar, ViewState::MinZoom, {0, 0}},
        {"numbers that are none", broken, 1.0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ViewState normal = Normalised(c.given);
        EXPECT_EQ(normal.Zoom, c.zoom);
        EXPECT_EQ(normal.Pan.x, c.pan.x);
        EXPECT_EQ(normal.Pan.y, c.pan.y);
    }
    // nearOne stays non-plain after normalising, because Scale is set even though its zoom is now
    // exactly 1.
    EXPECT_TRUE(Normalised(plainMoved).IsPlain());
    EXPECT_FALSE(Normalised(nearOne).IsPlain());
}

// Two bodies: one at the origin, one far off down to the right; the second's path once went far left.
HandMovedBodies FarBodies() {
    // The second body sits at (5000, -3000) at step 0 and from step 10 onwards, but at (-8000, 0)
    // for steps 1 to 9. Its stored path therefore reaches far left of where it now stands.
    return HandMovedBodies(
        {{1000.0, 5,
          [](int64_t) {
              return Vector2{0, 0};
          }},
         {1.0, 2, [](int64_t s) {
              return s == 0 ? Vector2{5000, -3000} : s < 10 ? Vector2{-8000, 0} : Vector2{5000, -3000};
          }}});
}

TEST(ViewTransformTest, FitPutsEveryBodyAndWithTrailsEveryPathInsideWithAMargin) {
    HandMovedBodies bodies = FarBodies();
    PathStore paths;
    paths.Begin(bodies.state);
    bodies.Steps(20, paths);
    const QSize image(800, 600);
    const double margin = FitMargin(image);
    // This margin is what the fitted edges below are measured against.
    EXPECT_EQ(margin, 30);
    for (const bool trails : {false, true}) {
        SCOPED_TRACE(trails ? "with trails" : "without");
        ViewState state;
        state.Trails = trails;
        // Without trails, only the current discs are fitted, so the path's left end falls off the
        // image. With trails, that end at -8000 sets the left edge. In both cases the far body's
        // right edge adds its radius 2 × zoom.
        state = Fitted(state, image, paths);
        const ViewTransform transform(state, image);
        const QPointF near = transform.ToImage(paths.Position(1));
        const QPointF far = transform.ToImage(paths.Position(2));
        const QPointF left = transform.ToImage({-8000, 0});
        for (const QPointF& p : {near, far}) {
            EXPECT_GE(p.x(), margin);
            EXPECT_LE(p.x(), image.width() - margin);
            EXPECT_GE(p.y(), margin);
            EXPECT_LE(p.y(), image.height() - margin);
        }
        if (trails) {
            // The path's far left end and the far body's right edge touch the margins across.
            EXPECT_NEAR(left.x(), margin, 1.0);
            EXPECT_NEAR(far.x() + 2 * state.Zoom, image.width() - margin, 1.0);
        } else {
            EXPECT_LT(left.x(), 0.0);
            // The near body's left edge and the far body's right edge touch the margins across.
            EXPECT_NEAR(near.x() - 5 * state.Zoom, margin, 1.0);
            EXPECT_NEAR(far.x() + 2 * state.Zoom, image.width() - margin, 1.0);
        }
    }
}

TEST(ViewTransformTest, FitInTheCentreOfMassFrameCentresTheSystemOnItsCentreOfMass) {
    // Two equal bodies far from the origin, side by side: their centre of mass lies at the image's centre.
    HandMovedBodies bodies({{1.0, 1,
                             [](int64_t) {
                                 return Vector2{1000, 500};
                             }},
                            {1.0, 1, [](int64_t) {
                                 return Vector2{1100, 500};
                             }}});
    PathStore paths;
    paths.Begin(bodies.state);
    ViewState state;
    state.CentreOfMass = true;
    // In the centre-of-mass frame the pan stays at 0. The centre of mass is (1050, 500), so the
    // bodies sit at −50 and 50, and with radius 1 they span 102 lengths across.
    state = Fitted(state, QSize(400, 300), paths);
    EXPECT_EQ(state.Pan.x, 0.0);
    EXPECT_EQ(state.Pan.y, 0.0);
    // In the frame the bodies lie at -50 and 50 with radius 1: the first one's left edge on the margin.
    const QPointF first = ViewTransform(state, QSize(400, 300))
                              .ToImage(InFrame(state, paths.Position(1), paths.CentreOfMass()));
    EXPECT_NEAR(first.x() - state.Zoom, FitMargin(QSize(400, 300)), 1e-9);
    EXPECT_NEAR(first.y(), 150.0, 1e-9);
}

TEST(ViewTransformTest, NothingToFitLeavesTheStateAsItWas) {
    PathStore paths;
    ViewState state;
    state.Names = true;
    state.Zoom = 3;
    // An empty store gives nothing to fit, so the zoom of 3 is returned unchanged.
    const ViewState fitted = Fitted(state, QSize(300, 200), paths);
    EXPECT_EQ(fitted.Zoom, 3.0);
}

TEST(ViewTransformTest, TheStateIsKeptInTheSettingsAndWhatIsUnreadableIsLeftAtItsDefault) {
    TemporaryDirectory folder;
    const QString file = QString::fromStdString(folder / "nebulor.conf");
    ViewState state;
    state.Trails = true;
    state.CentreOfMass = true;
    state.Zoom = 2.5;
    state.Pan = {-12.25, 7.5};
    {
        QSettings settings(file, QSettings::IniFormat);
        // The settings object is closed at the end of each block, so the next one reads from the
        // file.
        SaveViewState(settings, state);
    }
    {
        QSettings settings(file, QSettings::IniFormat);
        const ViewState read = LoadViewState(settings);
        EXPECT_TRUE(read.Trails);
        // Names and Scale were never set and read back as false.
        EXPECT_FALSE(read.Names);
        EXPECT_TRUE(read.CentreOfMass);
        EXPECT_FALSE(read.Scale);
        EXPECT_EQ(read.Zoom, 2.5);
        EXPECT_EQ(read.Pan.x, -12.25);
        EXPECT_EQ(read.Pan.y, 7.5);
        // The zoom key is overwritten with a non-number, and the pan X key with "inf".
        settings.setValue(QStringLiteral("Pogled/Povecava"), QStringLiteral("veliko"));
        settings.setValue(QStringLiteral("Pogled/SredisceX"), QStringLiteral("inf"));
    }
    QSettings settings(file, QSettings::IniFormat);
    const ViewState read = LoadViewState(settings);
    // Each key is checked on its own. The bad zoom falls back to 1 and the bad pan X to 0, while
    // pan Y keeps its stored 7.5.
    EXPECT_EQ(read.Zoom, 1.0);
    EXPECT_EQ(read.Pan.x, 0.0);
    EXPECT_EQ(read.Pan.y, 7.5);
    QSettings empty(QString::fromStdString(folder / "prazno.conf"), QSettings::IniFormat);
    // A file with no view keys gives the plain state.
    EXPECT_TRUE(LoadViewState(empty).IsPlain());
}

} // namespace
} // namespace nebulor
