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

// What a focus mark may lie on or beside.
QList<QColor> Surroundings(const QPalette& palette) {
    return {palette.color(QPalette::Button), palette.color(QPalette::Base), palette.color(QPalette::Window),
            Qt::white};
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
    QColor mark = palette.color(QPalette::Active, QPalette::Highlight).toHsv();
    const auto enough = [&](const QColor& color) {
        return std::all_of(around.begin(), around.end(),
                           [&](const QColor& other) { return ContrastRatio(color, other) >= Wanted; });
    };
    while (!enough(mark) && mark.value() > 0) {
        mark.setHsv(mark.hsvHue(), mark.hsvSaturation(), std::max(0, mark.value() - 8));
    }
    return mark.toRgb();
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
