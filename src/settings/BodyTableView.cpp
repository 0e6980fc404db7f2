#include "settings/BodyTableView.h"

#include "settings/BodyTableModel.h"
#include "settings/CellEditor.h"
#include "settings/FixedCellHeader.h"
#include "settings/GridAccessibility.h"

#include <QPainter>

namespace nebulor {

namespace {

// The header column's own header cell, in the grid's top-left corner.
class CornerCell : public QWidget {
public:
    CornerCell(const BodyTableModel& model, QWidget* parent) : QWidget(parent), model_(model) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        FixedCellHeader::PaintCell(painter, rect(), *this, model_.CornerText());
    }

private:
    const BodyTableModel& model_;
};

} // namespace

BodyTableView::BodyTableView(BodyTableModel* model, QWidget* parent)
    : QTableView(parent), model_(model), corner_(new CornerCell(*model, this)) {
    setHorizontalHeader(new FixedCellHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedCellHeader(Qt::Vertical, this));
    setModel(model);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    // Qt's corner button would select the whole table; the corner is the header column's header cell.
    setCornerButtonEnabled(false);
    connect(model, &QAbstractItemModel::headerDataChanged, corner_, qOverload<>(&QWidget::update));
    CellEditor::KeepOpen(*this, *model);
    InstallGridAccessibility();
    for (const auto change : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved}) {
        connect(model, change, this, &BodyTableView::TakeFocusOnlyWithCells);
    }
    // Not yet at construction: Qt leaves a control without focus out of the tab order its window sets.
    connect(model, &QAbstractItemModel::modelReset, this, &BodyTableView::TakeFocusOnlyWithCells);
}

void BodyTableView::TakeFocusOnlyWithCells() {
    const bool cells = model_->columnCount() > 0;
    if (!cells && hasFocus()) {
        focusNextChild();
    }
    setFocusPolicy(cells ? Qt::StrongFocus : Qt::NoFocus);
}

CellEditor* BodyTableView::CurrentEditor() const {
    return qobject_cast<CellEditor*>(indexWidget(currentIndex()));
}

void BodyTableView::updateGeometries() {
    QTableView::updateGeometries();
    // Over the corner button, which Qt places where the two headers meet.
    corner_->setGeometry(verticalHeader()->x(), horizontalHeader()->y(), verticalHeader()->width(),
                         horizontalHeader()->height());
}

} // namespace nebulor
