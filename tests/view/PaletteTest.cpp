// The bodies' colours: each legible on white, all different, the first eight the colour-blind-safe ones.

#include "view/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace nebulor {
namespace {

// Red, green and blue of a colour, one after the other.
using Channel = int (*)(QRgb);
constexpr Channel Channels[] = {qRed, qGreen, qBlue};

// WCAG 2's relative luminance of an sRGB colour, and its contrast ratio against white (luminance 1).
double Luminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double ContrastOnWhite(QRgb colour) {
    return 1.05 / (Luminance(colour) + 0.05);
}

TEST(PaletteTest, EveryColourHasAtLeastThreeToOneAgainstWhite) {
    for (int body = 1; body <= MaxBodies; ++body) {
        SCOPED_TRACE(body);
        EXPECT_GE(ContrastOnWhite(BodyColour(body, true).rgb()), 3.0);
    }
    // The surface's blue, when colours are off, too.
    EXPECT_GE(ContrastOnWhite(BodyColour(1, false).rgb()), 3.0);
}

TEST(PaletteTest, TwentyFiveDifferentColoursOneForEachBody) {
    std::set<QRgb> colours;
    for (int body = 1; body <= MaxBodies; ++body) {
        colours.insert(BodyColour(body, true).rgb());
    }
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(MaxBodies));
    // None is the close approach's red, nor white.
    EXPECT_EQ(colours.count(qRgb(255, 0, 0)), 0U);
    EXPECT_EQ(colours.count(qRgb(255, 255, 255)), 0U);
}

TEST(PaletteTest, WithoutColoursEveryBodyIsTheSurfacesBlue) {
    for (int body = 1; body <= MaxBodies; ++body) {
        EXPECT_EQ(BodyColour(body, false).rgb(), qRgb(0, 0, 255));
    }
}

// Okabe and Ito's eight colours, as published; the first eight bodies take them in this order, the light ones
// darkened.
struct OkabeIto {
    const char* name;
    QRgb colour;
    bool darkened;
};
constexpr OkabeIto FirstEight[] = {
    {"orange", qRgb(230, 159, 0), true},
    {"blue", qRgb(0, 114, 178), false},
    {"bluish green", qRgb(0, 158, 115), false},
    {"vermillion", qRgb(213, 94, 0), false},
    {"reddish purple", qRgb(204, 121, 167), false},
    {"sky blue", qRgb(86, 180, 233), true},
    {"yellow", qRgb(240, 228, 66), true},
    {"black", qRgb(0, 0, 0), false},
};

TEST(PaletteTest, TheFirstEightAreOkabeAndItosWithTheLightOnesDarkenedJustEnough) {
    for (int body = 1; body <= 8; ++body) {
        const OkabeIto& expected = FirstEight[body - 1];
        SCOPED_TRACE(expected.name);
        const QRgb colour = BodyColour(body, true).rgb();
        if (!expected.darkened) {
            EXPECT_EQ(colour, expected.colour);
            continue;
        }
        // The same hue, every channel scaled alike (within rounding), to just past 3:1.
        EXPECT_LT(ContrastOnWhite(expected.colour), 3.0);
        const double scale = static_cast<double>(qRed(colour) + qGreen(colour) + qBlue(colour)) /
                             (qRed(expected.colour) + qGreen(expected.colour) + qBlue(expected.colour));
        EXPECT_LT(scale, 1.0);
        for (const auto channel : Channels) {
            EXPECT_NEAR(channel(colour), scale * channel(expected.colour), 3.0);
        }
        EXPECT_LT(ContrastOnWhite(colour), 3.1);
    }
}

TEST(PaletteTest, TheOutlineIsDarkerThanTheFill) {
    for (int body = 1; body <= MaxBodies; ++body) {
        SCOPED_TRACE(body);
        const QColor fill = BodyColour(body, true);
        const QRgb outline = OutlineColour(fill).rgb();
        EXPECT_LE(Luminance(outline), Luminance(fill.rgb()));
        EXPECT_GE(ContrastOnWhite(outline), 7.0);
    }
}

} // namespace
} // namespace nebulor
