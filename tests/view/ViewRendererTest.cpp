// The teaching view drawn: bodies in their colours with their names, paths, fit, the centre-of-mass frame,
// the same paths at any speed, the halt, the scale.

#include "view/ViewRenderer.h"

#include "display/SimulationRun.h"
#include "support/HandMovedBodies.h"
#include "view/Palette.h"
#include "view/ViewTexts.h"
#include "view/ViewTransform.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace nebulor {
namespace {

// Red, green and blue of a colour, one after the other.
using Channel = int (*)(QRgb);
constexpr Channel Channels[] = {qRed, qGreen, qBlue};

QImage Render(const ViewState& state, const PathStore& paths, const ViewScene& scene, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    ViewRenderer().Render(image, state, paths, scene);
    return image;
}

// Pixels of exactly this colour within the rectangle.
int Count(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            count += image.pixel(x, y) == colour;
        }
    }
    return count;
}

// Pixels that are not white within the rectangle.
int Inked(const QImage& image, const QRect& area) {
    const QRect within = area & image.rect();
    return within.width() * within.height() - Count(image, within, qRgb(255, 255, 255));
}

// Dark pixels within the rectangle (text, not the halo around it) whose colour passes `kind`.
template <typename Kind> int Dark(const QImage& image, const QRect& area, Kind kind) {
    int count = 0;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            count += qGray(image.pixel(x, y)) < 110 && kind(image.pixel(x, y));
        }
    }
    return count;
}

QRgb Colour(int body) {
    return BodyColours[static_cast<std::size_t>(body - 1)];
}

// A body that stays at one place.
HandMovedBody Still(double x, double y, int radius, double mass = 1.0) {
    return {mass, radius, [x, y](int64_t) { return Vector2{x, y}; }};
}

TEST(ViewRendererTest, ABodysColourAndNameAppearAtItsPlace) {
    HandMovedBodies bodies({Still(-100, 0, 8), Still(60, 40, 6)});
    PathStore paths;
    paths.Begin(bodies.state);
    const QSize size(400, 300); // the origin at (200, 150)
    const ViewScene scene{{QStringLiteral("Sonce"), QStringLiteral("Komet")}, nullptr, u'.'};
    ViewState state;
    state.Names = true;
    const QImage named = Render(state, paths, scene, size);
    // Each disc's middle in its own colour.
    EXPECT_EQ(named.pixel(100, 150), Colour(1));
    EXPECT_EQ(named.pixel(260, 110), Colour(2));
    // Each name just right of its disc, in its dark colour; nothing left of the discs.
    const QFontMetricsF metrics([&] {
        QFont font = QGuiApplication::font();
        font.setPixelSize(TextPixels(size));
        return font;
    }());
    const int height = static_cast<int>(metrics.ascent());
    const auto label = [&](int x, int y, const QString& name) {
        return QRect(x, y - height, static_cast<int>(metrics.horizontalAdvance(name)) + 4, 2 * height);
    };
    // The Sun's ink is a dark orange, more red than blue; the comet's a dark blue.
    EXPECT_GT(Dark(named, label(108, 150, scene.Names[0]), [](QRgb p) { return qRed(p) > qBlue(p); }), 10);
    EXPECT_GT(Dark(named, label(266, 110, scene.Names[1]), [](QRgb p) { return qBlue(p) > qRed(p); }), 10);
    EXPECT_EQ(Dark(named, label(266, 110, scene.Names[1]), [](QRgb p) { return qRed(p) > qBlue(p); }), 0);
    EXPECT_EQ(Inked(named, QRect(0, 0, 88, 300)), 0);
    EXPECT_EQ(Inked(named, QRect(0, 0, 400, 95)), 0);
    // Without names and colours: the surface's blue, no text.
    const QImage plain = Render(ViewState{}, paths, scene, size);
    EXPECT_EQ(plain.pixel(100, 150), qRgb(0, 0, 255));
    EXPECT_EQ(plain.pixel(260, 110), qRgb(0, 0, 255));
    EXPECT_EQ(Inked(plain, label(108, 150, scene.Names[0]).adjusted(4, 0, 0, 0)), 0);
}

TEST(ViewRendererTest, ADiscIsNeverLessThanThreePixelsAcross) {
    HandMovedBodies bodies({Still(0, 0, 5), Still(3000, 0, 0)});
    PathStore paths;
    paths.Begin(bodies.state);
    ViewState state;
    state.Zoom = 0.01; // body 1 would be 0.1 pixels across, body 2 nothing
    state.Names = true;
    const QImage image = Render(state, paths, ViewScene{}, QSize(100, 100));
    // Both centres on the corner of four pixels: each of them covered.
    for (const QPoint centre : {QPoint(50, 50), QPoint(80, 50)}) {
        for (const QPoint pixel :
             {centre, centre - QPoint(1, 0), centre - QPoint(0, 1), centre - QPoint(1, 1)}) {
            EXPECT_LT(qGray(image.pixel(pixel)), 160) << pixel.x() << ", " << pixel.y();
        }
    }
}

// How much of a pixel a path of the given colour covers over white, 0 to 1, from its most telling channel.
double Coverage(QRgb pixel, QRgb colour) {
    double most = 0.0;
    for (const auto channel : Channels) {
        if (channel(colour) < 200) {
            most = std::max(most, (255.0 - channel(pixel)) / (255.0 - channel(colour)));
        }
    }
    return most;
}

TEST(ViewRendererTest, APathFollowsItsBodyWithoutGapsAndAsWideAsPromised) {
    // A body of radius 0 once round a circle of 100 in 2000 steps, at 1:1: two pixels wide.
    constexpr int64_t Steps = 2000;
    const auto around = [](int64_t step) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(step) / Steps;
        return Vector2{100 * std::cos(angle), 100 * std::sin(angle)};
    };
    HandMovedBodies bodies({Still(0, 0, 0), {0.0, 0, around}});
    PathStore paths;
    paths.Begin(bodies.state);
    bodies.Steps(Steps * 3 / 4, paths);
    ViewState state;
    state.Trails = true;
    state.Names = true;
    const QSize size(300, 300);
    const QImage image = Render(state, paths, ViewScene{}, size);
    EXPECT_EQ(PathWidth(1.0), 2.0);
    // Every point of the three quarters travelled lies on a pixel at least half covered; the pixels across
    // the path add up to its width.
    double thinnest = 1.0;
    for (int i = 30; i < 1470; ++i) {
        const Vector2 at = around(i);
        const QPointF pixel(150 + at.x, 150 - at.y);
        thinnest = std::min(thinnest, Coverage(image.pixel(static_cast<int>(std::floor(pixel.x())),
                                                           static_cast<int>(std::floor(pixel.y()))),
                                               Colour(2)));
    }
    EXPECT_GE(thinnest, 0.5);
    double across = 0.0; // down through the top of the circle, where the path runs across
    for (int y = 40; y < 60; ++y) {
        across += Coverage(image.pixel(150, y), Colour(2));
    }
    EXPECT_NEAR(across, 2.0, 0.2);
    // The quarter not yet travelled holds no path (the body and its number lie at its left end).
    EXPECT_EQ(Inked(image, QRect(175, 160, 125, 80)), 0);
    // Without Sledi, only the discs.
    state.Trails = false;
    EXPECT_EQ(Inked(Render(state, paths, ViewScene{}, size), QRect(200, 0, 100, 140)), 0);
}

TEST(ViewRendererTest, FitPutsAFarBodyInsideTheFrame) {
    HandMovedBodies bodies({Still(0, 0, 60), Still(4000, -2500, 40)});
    PathStore paths;
    paths.Begin(bodies.state);
    const QSize size(400, 300);
    ViewState state;
    state.Names = true;
    // At 1:1 the far body is off the image.
    EXPECT_EQ(Count(Render(state, paths, ViewScene{}, size), QRect(0, 0, 400, 300), Colour(2)), 0);
    state = Fitted(state, size, paths);
    const QImage image = Render(state, paths, ViewScene{}, size);
    const QPointF far = ViewTransform(state, size).ToImage({4000, -2500});
    ASSERT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(far));
    EXPECT_EQ(image.pixel(far.toPoint() - QPoint(1, 1)), Colour(2));
    const QPointF near = ViewTransform(state, size).ToImage({0, 0});
    EXPECT_EQ(image.pixel(near.toPoint() - QPoint(1, 1)), Colour(1));
    // Both inside the margin, the box of the two discs touching it across.
    const double margin = FitMargin(size);
    EXPECT_NEAR(near.x() - 60 * state.Zoom, margin, 1.0);
    EXPECT_NEAR(far.x() + 40 * state.Zoom, size.width() - margin, 1.0);
}

TEST(ViewRendererTest, TheCentreOfMassFrameKeepsTheMassCentreAtTheImageCentre) {
    // Body 1 (mass 3) and body 2 (mass 1), 120 apart, drifting right and up together: the centre of mass
    // starts at (40, 30) and moves on.
    const auto drifting = [](double x, double y) {
        return [x, y](int64_t s) {
            return Vector2{x + 0.5 * static_cast<double>(s), y + 0.25 * static_cast<double>(s)};
        };
    };
    HandMovedBodies bodies({{3.0, 6, drifting(10, 30)}, {1.0, 6, drifting(130, 30)}});
    PathStore paths;
    paths.Begin(bodies.state);
    bodies.Steps(200, paths);
    const QSize size(400, 300);
    ViewState state;
    state.Names = true;
    state.Trails = true;
    state.CentreOfMass = true;
    const QImage image = Render(state, paths, ViewScene{}, size);
    // 30 left and 90 right of the centre, at the centre's height, whatever the drift.
    EXPECT_EQ(image.pixel(170, 150), Colour(1));
    EXPECT_EQ(image.pixel(290, 150), Colour(2));
    // In that frame the bodies never moved: no path beside their discs.
    EXPECT_EQ(Inked(image, QRect(0, 0, 400, 140)), 0);
    EXPECT_EQ(Inked(image, QRect(195, 140, 85, 20)), 0);
    // In the simulation's frame they moved 100 right and 50 up from where they started, drawing their paths.
    state.CentreOfMass = false;
    const QImage fixed = Render(state, paths, ViewScene{}, size);
    EXPECT_EQ(fixed.pixel(310, 70), Colour(1));
    EXPECT_GT(Inked(fixed, QRect(230, 80, 60, 30)), 30);
}

TEST(ViewRendererTest, AfterALongRunPathsBreakWhereTheStoreDroppedRevolutions) {
    // Round a circle of 100 every 997 steps, for long enough that the store thins: a dropped stretch holds
    // several revolutions, and its ends are joined by nothing, least of all a chord across the circle.
    constexpr int64_t Period = 997;
    const auto around = [](int64_t step) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(step % Period) / Period;
        return Vector2{100 * std::cos(angle), 100 * std::sin(angle)};
    };
    HandMovedBodies bodies({Still(0, 0, 0), {0.0, 0, around}});
    PathStore paths;
    paths.Begin(bodies.state);
    bodies.Steps(3'000'000, paths);
    ASSERT_GT(paths.Pieces().back().FirstStep - paths.Pieces().front().FirstStep,
              static_cast<int64_t>(paths.Pieces().size()) * paths.PieceSteps());
    ViewState state;
    state.Trails = true;
    const QSize size(300, 300);
    const QImage image = Render(state, paths, ViewScene{}, size);
    int inside = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const double r = std::hypot(x + 0.5 - 150, y + 0.5 - 150);
            inside += r > 12 && r < 90 && image.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(Inked(image, image.rect()), 1000);
}

// The figure-eight of three equal bodies, in the table's units.
SimulationState FigureEight() {
    SimulationState state;
    state.BodyCount = 3;
    state.Positions[0][1] = {151, -38};
    state.Positions[0][2] = {-151, 38};
    state.StartVelocities[1] = {14, 13};
    state.StartVelocities[2] = {14, 13};
    state.StartVelocities[3] = {-28, -26};
    for (int b = 1; b <= 3; ++b) {
        state.Masses[b] = 2110;
        state.Radii[b] = 6;
    }
    return state;
}

// The path layer as the window keeps it: a run ticked at the given speed, the layer brought up to date after
// every tick.
QImage LayerAtSpeed(int speed, int64_t steps) {
    SimulationState state = FigureEight();
    Surface none;
    BodyDrawing unseen(state, none);
    SimulationRun run(state, unseen);
    run.Begin(0, 0);
    PathStore paths;
    paths.Begin(state);
    ViewState view;
    view.Trails = true;
    view.Names = true;
    view.Zoom = 1.7;
    ViewRenderer renderer;
    const QSize size(640, 360);
    renderer.UpdatePaths(size, view, paths);
    for (int64_t done = 0; done < steps; done += speed) {
        run.Advance(speed, &paths);
        renderer.UpdatePaths(size, view, paths);
    }
    return renderer.PathLayer();
}

TEST(ViewRendererTest, PathsDrawnAreTheSameAtSpeedOneAndSpeedHundred) {
    const QImage speedOne = LayerAtSpeed(1, 3000);
    const QImage speedHundred = LayerAtSpeed(100, 3000);
    EXPECT_GT(Inked(speedOne, speedOne.rect()), 3000);
    EXPECT_TRUE(speedOne == speedHundred);
}

TEST(ViewRendererTest, AHaltShowsThePairInRedAndALineSaysWhichMetWhen) {
    SimulationState state;
    state.BodyCount = 3;
    state.Positions[0][1] = {-40, 0};
    state.Positions[0][2] = {40, 0};
    state.Positions[0][3] = {0, 100};
    state.StartVelocities[1] = {32, 0};
    state.StartVelocities[2] = {-32, 0};
    state.Masses[1] = state.Masses[2] = 10;
    state.Radii[1] = state.Radii[2] = state.Radii[3] = 4;
    Surface none;
    BodyDrawing unseen(state, none);
    SimulationRun run(state, unseen);
    run.Begin(0, 0);
    PathStore paths;
    paths.Begin(state);
    RunProgress progress;
    do {
        progress = run.Advance(10, &paths);
    } while (!progress.Last.EndsRun());
    ASSERT_TRUE(progress.Last.Halted());
    const ViewScene scene{{QStringLiteral("Levo"), QStringLiteral("Desno"), QStringLiteral("Zgoraj")},
                          &progress.Last.Pairs,
                          u','};
    ViewState view;
    view.Names = true;
    const QSize size(400, 300);
    const QImage image = Render(view, paths, scene, size);
    const ClosePair& pair = *progress.Last.Pairs.begin();
    const ViewTransform transform(view, size);
    for (const auto& [at, other] :
         {std::pair(pair.FirstAt, pair.SecondAt), std::pair(pair.SecondAt, pair.FirstAt)}) {
        // Inside the disc, on the side away from the other one, whose outline crosses this one's middle.
        const QPointF centre = transform.ToImage(at) + QPointF(at.x < other.x ? -2.0 : 1.0, 0.0);
        EXPECT_EQ(image.pixel(centre.toPoint()), qRgb(255, 0, 0));
    }
    // The third body keeps its colour; the line at the bottom is the halt's dark red.
    EXPECT_EQ(image.pixel(200, 50), Colour(3));
    EXPECT_GT(Count(image, QRect(0, 240, 400, 60), qRgb(0xB0, 0x00, 0x20)), 30);
    EXPECT_EQ(Inked(Render(view, paths, ViewScene{scene.Names, nullptr, u','}, size), QRect(0, 240, 400, 60)),
              0);
}

TEST(ViewRendererTest, TheScaleAndTheTimeShowInTheCornersWithMerilo) {
    HandMovedBodies bodies({Still(0, 0, 5)});
    PathStore paths;
    paths.Begin(bodies.state);
    bodies.Steps(48, paths);
    const QSize size(400, 300);
    ViewState view;
    view.Scale = true;
    const QImage image = Render(view, paths, ViewScene{}, size);
    // The bar: 100 lengths at 1:1 (the longest of 1, 2, 5 times a power of ten up to 66 pixels: 50), a
    // horizontal line near the bottom left.
    const double length = ScaleLength(1.0, std::clamp(size.width() / 6.0, 60.0, 240.0));
    EXPECT_EQ(length, 50.0);
    int longestRun = 0;
    for (int y = 250; y < 300; ++y) {
        int run = 0;
        for (int x = 0; x < 200; ++x) {
            run = qGray(image.pixel(x, y)) < 100 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_NEAR(longestRun, 50, 2);
    EXPECT_GT(Inked(image, QRect(250, 260, 150, 40)), 50); // the step and the time
    view.Scale = false;
    const QImage without = Render(view, paths, ViewScene{}, size);
    EXPECT_EQ(Inked(without, QRect(0, 200, 400, 100)), 0);
}

TEST(ViewRendererTest, TheOverlayDrawsOnlyWithinTheAreaItTellsOf) {
    HandMovedBodies bodies({Still(-100, 0, 8), Still(60, 40, 6), Still(500, 0, 4), Still(150, -120, 3)});
    PathStore paths;
    paths.Begin(bodies.state);
    bodies.Steps(5, paths);
    ClosePairs halt;
    halt.Add({1, 2, {-100, 0}, {60, 40}});
    const ViewScene scene{{QStringLiteral("Sonce"), QStringLiteral("Komet"), QStringLiteral("Daleč"),
                           QStringLiteral("Ob robu")},
                          &halt,
                          u','};
    const QSize size(400, 300);
    ViewState state;
    state.Names = true;
    state.Scale = true;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    ViewRenderer renderer;
    {
        QPainter painter(&image);
        renderer.DrawOverlay(painter, size, state, paths, scene);
    }
    const QRegion area = renderer.OverlayArea(size, state, paths, scene);
    int drawn = 0;
    int outside = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++drawn;
                outside += !area.contains(QPoint(x, y));
            }
        }
    }
    EXPECT_GT(drawn, 500);
    EXPECT_EQ(outside, 0);
    // And it is not the whole image: the body far off to the right adds nothing.
    EXPECT_LT(area.boundingRect().width() * area.boundingRect().height() / 2, size.width() * size.height());
    EXPECT_FALSE(area.contains(QPoint(200, 20)));
}

TEST(ViewRendererTest, TheRegionToRepaintIsEveryTileThatARectTouches) {
    const QSize size(40, 40); // tiles of 16: two whole columns and rows, and one of 8 pixels
    struct Case {
        const char* name;
        std::vector<QRect> rects;
        QRegion expected;
    };
    const Case cases[] = {
        {"nothing", {}, QRegion()},
        {"within one tile", {QRect(3, 3, 4, 4)}, QRegion(0, 0, 16, 16)},
        {"across four tiles", {QRect(10, 10, 10, 10)}, QRegion(0, 0, 32, 32)},
        {"partly outside", {QRect(-5, -5, 10, 10)}, QRegion(0, 0, 16, 16)},
        {"the short tiles at the edge", {QRect(35, 35, 10, 10)}, QRegion(32, 32, 8, 8)},
        {"wholly outside", {QRect(50, 0, 5, 5), QRect(0, -9, 5, 5)}, QRegion()},
        {"apart", {QRect(1, 1, 2, 2), QRect(33, 17, 2, 2)}, QRegion(0, 0, 16, 16) + QRegion(32, 16, 8, 16)},
        {"overlapping, one row", {QRect(1, 1, 20, 2), QRect(18, 2, 20, 2)}, QRegion(0, 0, 40, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same pixels, however QRegion splits them into rectangles.
        const QRegion region = TileRegion(c.rects, size);
        EXPECT_TRUE(region.xored(c.expected).isEmpty())
            << region.boundingRect().x() << ", " << region.boundingRect().y() << ", "
            << region.boundingRect().width() << " x " << region.boundingRect().height();
    }
}

} // namespace
} // namespace nebulor
