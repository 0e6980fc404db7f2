// The paths' lines: their ink, their continuity, one stroke per body, and what lies far off the image.

#include "view/PathRaster.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace nebulor {
namespace {

constexpr QRgb Ink = 0xFF0072B2; // blue: its red channel runs from 0 (covered) to 255 (white)

// How much of the pixel the ink covers, 0 to 1, read back from its red channel over white.
double Coverage(const QImage& image, int x, int y) {
    return (255.0 - qRed(image.pixel(x, y))) / 255.0;
}

double TotalInk(const QImage& image) {
    double ink = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += Coverage(image, x, y);
        }
    }
    return ink;
}

QImage White(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(PathRasterTest, ALineLaysItsWidthOfInkAtAnyAngle) {
    constexpr double Length = 120.0;
    for (const double width : {2.0, 3.0}) {
        for (const double degrees : {0.0, 10.0, 30.0, 45.0, 60.0, 80.0, 90.0, 135.0, 200.0, 315.0}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", " << degrees << " degrees");
            QImage image = White(300, 300);
            PathRaster raster;
            raster.Begin(image);
            const double angle = degrees * std::numbers::pi / 180.0;
            const QPointF centre(150.3, 149.6);
            const QPointF half(Length / 2 * std::cos(angle), -Length / 2 * std::sin(angle));
            raster.DrawSegment(1, centre - half, centre + half, Ink, width);
            // A band `width` across and Length long; its ends reach past by a share of a pixel or two.
            EXPECT_NEAR(TotalInk(image), width * Length, width * Length * 0.04);
            // Across the middle of the line, perpendicular to it, the ink adds up to the width.
            double across = 0.0;
            const QPointF normal(std::sin(angle), std::cos(angle));
            for (double t = -6.0; t <= 6.0; t += 0.01) {
                const QPointF at = centre + t * normal;
                across += Coverage(image, static_cast<int>(std::floor(at.x())),
                                   static_cast<int>(std::floor(at.y())));
            }
            EXPECT_NEAR(across * 0.01, width, 0.35);
        }
    }
}

TEST(PathRasterTest, EveryPointOfAPathLiesOnInkWithoutGaps) {
    // A circle of short segments turning through every direction, the way an orbit is drawn.
    QImage image = White(300, 300);
    PathRaster raster;
    raster.Begin(image);
    constexpr int Segments = 90;
    const auto point = [](double turn) {
        const double angle = 2 * std::numbers::pi * turn;
        return QPointF(150.0 + 100.0 * std::cos(angle), 150.0 - 100.0 * std::sin(angle));
    };
    for (int i = 0; i < Segments; ++i) {
        raster.DrawSegment(1, point(static_cast<double>(i) / Segments),
                           point(static_cast<double>(i + 1) / Segments), Ink, 2.0);
    }
    double thinnest = 1.0;
    for (int i = 0; i < Segments; ++i) {
        for (double t = 0.0; t < 1.0; t += 0.02) {
            const QPointF a = point(static_cast<double>(i) / Segments);
            const QPointF b = point(static_cast<double>(i + 1) / Segments);
            const QPointF at = a + t * (b - a);
            thinnest = std::min(thinnest, Coverage(image, static_cast<int>(std::floor(at.x())),
                                                   static_cast<int>(std::floor(at.y()))));
        }
    }
    // Two pixels wide: the pixel under any point of the line is at least half covered.
    EXPECT_GE(thinnest, 0.5);
}

TEST(PathRasterTest, APathOverItselfIsOneStrokeAndAnotherBodysLiesOverIt) {
    const QPointF a(20.2, 30.7);
    const QPointF b(180.9, 95.4);
    QImage once = White(200, 120);
    PathRaster raster;
    raster.Begin(once);
    raster.DrawSegment(1, a, b, Ink, 2.0);
    // Again and again, in pieces and backwards: the larger coverage counts, never the sum.
    QImage again = White(200, 120);
    raster.Begin(again);
    raster.DrawSegment(1, a, b, Ink, 2.0);
    raster.DrawSegment(1, b, (a + b) / 2, Ink, 2.0);
    raster.DrawSegment(1, (a + b) / 2, a, Ink, 2.0);
    raster.DrawSegment(1, a, b, Ink, 2.0);
    int differing = 0;
    for (int y = 0; y < once.height(); ++y) {
        for (int x = 0; x < once.width(); ++x) {
            differing += std::abs(qRed(once.pixel(x, y)) - qRed(again.pixel(x, y))) > 1;
        }
    }
    EXPECT_EQ(differing, 0);
    // Another body's line over it: its own colour in the middle of the line.
    raster.DrawSegment(2, a, b, 0xFFD55E00, 2.0);
    const QPointF middle = (a + b) / 2;
    EXPECT_EQ(again.pixel(static_cast<int>(middle.x()), static_cast<int>(middle.y())), 0xFFD55E00);
}

TEST(PathRasterTest, FarEndsAreCutToTheImageAndEndsThatAreNoNumberDrawNothing) {
    QImage image = White(200, 100);
    PathRaster raster;
    raster.Begin(image);
    raster.DrawSegment(1, QPointF(-1e300, 50.5), QPointF(1e300, 50.5), Ink, 2.0);
    for (int x = 0; x < image.width(); ++x) {
        ASSERT_EQ(image.pixel(x, 50), Ink) << x;
    }
    QImage untouched = White(200, 100);
    raster.Begin(untouched);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(raster.DrawSegment(1, QPointF(nan, 10), QPointF(100, 50), Ink, 2.0).isEmpty());
    EXPECT_TRUE(raster.DrawSegment(1, QPointF(10, 10), QPointF(100, infinity), Ink, 2.0).isEmpty());
    // Wholly off the image.
    EXPECT_TRUE(raster.DrawSegment(1, QPointF(-50, -50), QPointF(-10, -80), Ink, 2.0).isEmpty());
    EXPECT_EQ(untouched, White(200, 100));
}

} // namespace
} // namespace nebulor
