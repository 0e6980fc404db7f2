#pragma once

// Where controls lie as a user sees them: relative to the controls around them, and what they cover.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace nebulor {

// The rectangle that control takes up, in the coordinates of outer, which holds it.
inline QRect PlacedIn(const QWidget* control, const QWidget* outer) {
    return {control->mapTo(outer, QPoint(0, 0)), control->size()};
}

// The pixels of surface that some control lies over.
inline QRegion CoveredPart(const QWidget& surface) {
    QRegion covered;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width();) {
            const int first = x;
            while (x < surface.width() && surface.childAt(x, y) != nullptr) {
                ++x;
            }
            if (x > first) {
                covered += QRect(first, y, x - first, 1);
            }
            ++x;
        }
    }
    return covered;
}

} // namespace nebulor
