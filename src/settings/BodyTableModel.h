#pragma once

// TabelaGrid: a table view over the body table's store. The store holds the cells; the model only
// translates between its code page 1250 bytes and the Unicode the widgets show.

#include "simulation/BodyTable.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QValidator>

#include <optional>
#include <string>
#include <string_view>

class QAbstractButton;

namespace nebulor {

// A cell is 55 x 24 pixels with a one-pixel grid line to its right and below it. Qt counts the line
// as part of the section, so a section is one pixel longer than its cell.
constexpr int CellWidth = 55;
constexpr int CellHeight = 24;
constexpr int GridLineWidth = 1;

QString CellText(std::string_view bytes);

// Empty for a line break (it would split the cell's line in a scene file) or a character that code
// page 1250 cannot hold.
std::optional<std::string> CellBytes(QStringView text);

// Model row r is table row r + 1 and model column c is table column c + 1: the header row and the
// header column are the view's headers, which keeps them fixed while the body columns scroll.
class BodyTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BodyTableModel(BodyTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The header cell of the header column, shown in the view's corner.
    QString CornerText() const;

    // Changes to the store that the view must follow; table coordinates.
    void SetColCount(int count);
    void SetCell(int column, int row, std::string text);

    // Catches up with changes made to the store directly, such as a scene file read while the
    // dialog was hidden.
    void Reload();

private:
    BodyTable& table_;
    int columns_; // body columns the view has been told about
};

// Refuses any edit that would leave text CellBytes cannot encode; length is no limit.
class CellTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The in-place editor. It keeps Enter and Esc, so they never reach the dialog's OK and Cancel
// buttons while a cell is being edited.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Creates CellEditors and writes every change of their text into the store at once.
class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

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

// The grid. Its current cell always shows an in-place editor, which takes the keyboard focus
// whenever the grid has it.
class BodyTableView : public QTableView {
    Q_OBJECT
public:
    explicit BodyTableView(BodyTableModel* model, QWidget* parent = nullptr);

    BodyTableModel* TableModel() const { return model_; }
    // The editor of the current cell; none while there are no body columns.
    CellEditor* CurrentEditor() const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void EnsureCurrentCell();

    BodyTableModel* model_;
    QAbstractButton* corner_ = nullptr;
    bool passingFocusBack_ = false;
};

} // namespace nebulor
