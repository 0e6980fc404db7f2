#pragma once

// The model of the settings dialog's grid over the body table's store. The store holds the cells; the model
// only translates between its code page 1250 bytes and the Unicode the widgets show.

#include "simulation/BodyTable.h"

#include <QAbstractTableModel>

#include <string>

namespace nebulor {

// Model row r is table row r + 1 and model column c is table column c + 1: the header row and the
// header column are the view's headers, which keeps them fixed while the body columns scroll.
//
// For a screen reader the headers have names in words (Qt::AccessibleTextRole: "Telo 1", "Položaj x"), and a
// cell says where it lies, by the body's number and name and the field (Qt::AccessibleDescriptionRole:
// "Telo 2 (Komet), x"), since the headers' own texts (" Ime:", "  x=") read badly aloud.
class BodyTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // data() of this role: whether the cell is too long to show whole, so that its display and edit
    // texts hold only its beginning.
    static constexpr int CutTextRole = Qt::UserRole;

    explicit BodyTableModel(BodyTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "Telo 2 (Komet)" for model column 1, or "Telo 2" while the body has no name.
    QString BodyInWords(int column) const;
    // A field as a cell's place names it, by its table row: "ime", "x", ..., "r".
    static QString FieldName(int tableRow);

    // The header cell of the header column, shown in the view's corner, and its name in words.
    QString CornerText() const;
    static QString CornerName();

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

} // namespace nebulor
