#pragma once

// What the Meritve panel's tables share: values that change every tick, repainted only where their text
// has changed, and only when asked.

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace nebulor {

class MeasurementTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Rows(); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : Columns();
    }
    // Always the latest values, as Text gives them, so that a screen reader reads the present.
    QVariant data(const QModelIndex& index, int role) const override;

    // Tells the views of every cell whose text differs from the one they were last told of; the values may
    // have changed many times since.
    void Repaint();
    // The values have changed: what data gives is formatted afresh until the next Repaint.
    void Changed() { current_ = false; }

protected:
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    virtual QString Text(int row, int column) const = 0;
    virtual Qt::Alignment Alignment(int column) const = 0;
    // Where a cell lies, in words, for a screen reader that reads the cell alone.
    virtual QString Place(int row, int column) const = 0;
    // A new set of rows: call between beginResetModel and endResetModel.
    void ForgetShown() {
        shown_.clear();
        current_ = false;
    }

private:
    std::vector<QString> shown_; // row by row, as the views were last told of them
    bool current_ = false;       // whether shown_ holds the latest values, so that painting need not format
};

} // namespace nebulor
