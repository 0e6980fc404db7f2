/*
 * Provides the header row and column of the grid, with fixed sections that can't be clicked, each
 * one cell plus its grid line long. The sections are painted as button-face panels with a
 * grid-coloured line on the right and bottom, so the headers continue the body's grid. paintEvent
 * first fills the whole damaged area with the base colour, then paints only the sections that
 * touch it. PaintCell is static and takes any widget whose palette and style supply the colours,
 * so it needs no header instance.
 */
#include "settings/FixedCellHeader.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

namespace nebulor {

FixedCellHeader::FixedCellHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    // The minimum is lowered first so that the default size set next is not raised to the style's
    // own minimum section size.
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(1);
    // For example, horizontal sections are 55 + 1 = 56 pixels wide and vertical ones 24 + 1 = 25
    // pixels tall.
    setDefaultSectionSize(orientation == Qt::Horizontal ? CellWidth + GridLineWidth
                                                        : CellHeight + GridLineWidth);
    // Without click handling or highlighting, pressing a header never selects a whole row or
    // column of the grid.
    setSectionsClickable(false);
    setHighlightSections(false);
    setFocusPolicy(Qt::NoFocus);
}

// Keeps Qt's length along the header but sets its thickness to one section. The column header is
// 25 pixels tall and the row header 56 wide, so the corner they share matches a body cell.
QSize FixedCellHeader::sizeHint() const {
    const QSize hint = QHeaderView::sizeHint();
    return orientation() == Qt::Horizontal ? QSize(hint.width(), CellHeight + GridLineWidth)
                                           : QSize(CellWidth + GridLineWidth, hint.height());
}

void FixedCellHeader::PaintCell(QPainter& painter, const QRect& rect, const QWidget& widget,
                                const QString& text) {
    const QPalette& palette = widget.palette();
    QStyleOption option;
    option.initFrom(&widget);
    const QColor gridColor = QColor::fromRgba(
        static_cast<QRgb>(widget.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &widget)));
    painter.save();
    painter.fillRect(rect, palette.button());
    // The panel leaves out the last pixel column and row, which the two grid-coloured lines below
    // then draw.
    const QRect cell = rect.adjusted(0, 0, -GridLineWidth, -GridLineWidth);
    qDrawShadePanel(&painter, cell, palette, false, 1);
    painter.setPen(gridColor);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void FixedCellHeader::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Space beyond the last section keeps this base fill, because the loop paints sections only.
    painter.fillRect(event->rect(), palette().base());
    for (int section = 0; section < count(); ++section) {
        const int position = sectionViewportPosition(section);
        const QRect rect = orientation() == Qt::Horizontal
                               ? QRect(position, 0, sectionSize(section), viewport()->height())
                               : QRect(0, position, viewport()->width(), sectionSize(section));
        // Sections outside the damaged rectangle are skipped, so a partial repaint doesn't redraw
        // the whole header.
        if (rect.intersects(event->rect())) {
            paintSection(&painter, rect, section);
        }
    }
}

void FixedCellHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // An empty or inverted rectangle has nothing to paint.
    if (!rect.isValid()) {
        return;
    }
    PaintCell(*painter, rect, *this,
              model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString());
}

} // namespace nebulor
