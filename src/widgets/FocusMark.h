#pragma once

// The mark of the keyboard focus, alike on every control: a frame FocusMarkWidth pixels wide in a colour that
// stands out at least MinimumFocusContrast : 1 against the control's face and the window around it.

#include <QColor>
#include <QProxyStyle>

class QPainter;
class QPalette;
class QRect;

namespace nebulor {

constexpr int FocusMarkWidth = 2;
constexpr double MinimumFocusContrast = 3.0;

// WCAG's contrast ratio of two colours: from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The palette's highlight, darkened as far as it takes to stand out against the faces of buttons, fields,
// windows, the white drawing surface and the highlight itself.
QColor FocusMarkColor(const QPalette& palette);

// The frame along the inside of rect.
void PaintFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette);

// Qt's own styles mark the focus with a one-pixel line, and draw a dialog's default button with an outline
// much like it, so that the default button looks focused while the focus is elsewhere. This style draws
// the focus mark on buttons instead and lets only the focused button look pressed by Enter. Applied to the
// whole application, over whichever style the platform chose.
class FocusMarkStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// From now on the application draws with FocusMarkStyle over the style it had. Needs the QApplication.
void UseFocusMarkStyle();

} // namespace nebulor
