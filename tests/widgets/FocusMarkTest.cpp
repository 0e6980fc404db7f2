// The focus mark's colour: WCAG's contrast ratio, and a mark that stands out whatever highlight the palette
// brings.

#include "widgets/FocusMark.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(FocusMarkTest, ContrastRatioIsWcags) {
    struct Case {
        QColor a;
        QColor b;
        double ratio;
    };
    // (1 + 0.05) / (0 + 0.05); #767676, luminance 0.18116, is the grey that WCAG's 4.5 : 1 just passes on
    // white: 1.05 / 0.23116.
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.5424},
        {QColor(0x30, 0x8c, 0xc6), QColor(0x30, 0x8c, 0xc6), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.name().toStdString() + " " + c.b.name().toStdString());
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.001);
    }
}

TEST(FocusMarkTest, TheMarkStandsOutAgainstFacesFieldsWindowsTheSurfaceAndTheHighlight) {
    // Qt's own blue, a pale highlight and a dark one.
    for (const QColor highlight :
         {QColor(0x30, 0x8c, 0xc6), QColor(0xff, 0xff, 0x80), QColor(0x10, 0x10, 0x40)}) {
        SCOPED_TRACE(highlight.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Highlight, highlight);
        const QColor mark = FocusMarkColor(palette);
        for (const QColor around : {palette.color(QPalette::Button), palette.color(QPalette::Base),
                                    palette.color(QPalette::Window), QColor(Qt::white), highlight}) {
            SCOPED_TRACE(around.name().toStdString());
            EXPECT_GE(ContrastRatio(mark, around), MinimumFocusContrast);
        }
    }
}

} // namespace
} // namespace nebulor
