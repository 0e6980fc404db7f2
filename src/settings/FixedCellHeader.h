#pragma once

#include <QHeaderView>

namespace nebulor {

// A cell is 55 x 24 pixels with a one-pixel grid line to its right and below it. Qt counts the line
// as part of the section, so a section is one pixel longer than its cell.
constexpr int CellWidth = 55;
constexpr int CellHeight = 24;
constexpr int GridLineWidth = 1;

// The header row and column: button-face cells that cannot become current, in fixed sizes.
class FixedCellHeader : public QHeaderView {
    Q_OBJECT
public:
    FixedCellHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    static void PaintCell(QPainter& painter, const QRect& rect, const QWidget& widget, const QString& text);

protected:
    // Beyond the last section the header shows the grid's background, not an empty header.
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace nebulor
