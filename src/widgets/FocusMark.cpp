#include "widgets/FocusMark.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace nebulor {

namespace {

// Relative luminance, as WCAG defines it from sRGB.
double Luminance(const QColor& color) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// What a focus mark may lie on or beside: faces, fields, windows, the white drawing surface, and the
// selected text of a cell, which starts right inside the mark.
QList<QColor> Surroundings(const QPalette& palette) {
    return {palette.color(QPalette::Button), palette.color(QPalette::Base), palette.color(QPalette::Window),
            Qt::white, palette.color(QPalette::Active, QPalette::Highlight)};
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QColor FocusMarkColor(const QPalette& palette) {
    // A little above the minimum, so that rounding on the way to the screen never takes it below.
    constexpr double Wanted = MinimumFocusContrast + 0.5;
    const QList<QColor> around = Surroundings(palette);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight).toHsv();
    const auto worst = [&](const QColor& color) {
        double lowest = 21.0;
        for (const QColor& other : around) {
            lowest = std::min(lowest, ContrastRatio(color, other));
        }
        return lowest;
    };
    // The highlight's hue, darker first and then lighter, the first shade that stands out; failing that (a
    // dark highlight, which no dark shade stands out against), the same in grey; failing that too, the shade
    // that stands out best.
    QColor best = highlight;
    for (const int saturation : {highlight.hsvSaturation(), 0}) {
        for (const int direction : {-1, 1}) {
            for (int value = highlight.value(); value >= 0 && value <= 255; value += direction * 4) {
                const QColor shade = QColor::fromHsv(highlight.hsvHue(), saturation, value);
                if (worst(shade) >= Wanted) {
                    return shade.toRgb();
                }
                if (worst(shade) > worst(best)) {
                    best = shade;
                }
            }
        }
    }
    return best.toRgb();
}

void PaintFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const QColor color = FocusMarkColor(palette);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Four bars rather than a wide pen, so that every pixel of the frame is the full colour.
    const QRect r = rect;
    painter.drawRect(QRect(r.left(), r.top(), r.width(), FocusMarkWidth));
    painter.drawRect(QRect(r.left(), r.bottom() - FocusMarkWidth + 1, r.width(), FocusMarkWidth));
    painter.drawRect(QRect(r.left(), r.top(), FocusMarkWidth, r.height()));
    painter.drawRect(QRect(r.right() - FocusMarkWidth + 1, r.top(), FocusMarkWidth, r.height()));
    painter.restore();
}

void UseFocusMarkStyle() {
    QApplication::setStyle(new FocusMarkStyle(QApplication::style()->name()));
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || button == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionButton plain = *button;
    const bool focused = button->state.testFlag(State_HasFocus);
    // A default button looks like any other until it has the focus, and the focus has a mark of its own.
    if (!focused) {
        plain.features &= ~QStyleOptionButton::DefaultButton;
    }
    plain.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &plain, painter, widget);
    if (focused && button->state.testFlag(State_KeyboardFocusChange)) {
        PaintFocusMark(*painter, button->rect, button->palette);
    }
}

void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    // The one-pixel dotted line of item views and the like becomes the mark.
    if (element == PE_FrameFocusRect) {
        PaintFocusMark(*painter, option->rect, option->palette);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace nebulor
