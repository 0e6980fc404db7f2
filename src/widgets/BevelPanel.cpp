/*
 * Paints up to two one-pixel shaded frames, outer then inner, each inset one pixel from the last.
 * The contents margins reserve one pixel per bevel present, so child widgets sit inside the
 * frames.
 */
#include "widgets/BevelPanel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace nebulor {

BevelPanel::BevelPanel(Bevel outer, Bevel inner, QWidget* parent)
    : QWidget(parent), outer_(outer), inner_(inner) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    const int width = (outer != Bevel::None) + (inner != Bevel::None);
    setContentsMargins(width, width, width, width);
}

void BevelPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QRect edge = rect();
    for (const Bevel bevel : {outer_, inner_}) {
        if (bevel != Bevel::None) {
            qDrawShadePanel(&painter, edge, palette(), bevel == Bevel::Lowered, 1);
            edge.adjust(1, 1, -1, -1);
        }
    }
}

} // namespace nebulor
