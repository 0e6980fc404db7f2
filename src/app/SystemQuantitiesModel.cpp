/*
 * Fills the Meritve table from one constant table of rows, each holding a name, a unit and a
 * pointer to the member of SystemQuantities that the row shows. Column 1 is always the row's unit.
 * Column 0 is the value: a placeholder while no quantities are set, the step and the time read by
 * row number, and every other row through its member pointer. Values are written with
 * ExactNumberText and the separator as it is at that moment.
 */
#include "app/SystemQuantitiesModel.h"

#include "app/MeasuredNumber.h"

namespace nebulor {

namespace {

constexpr char16_t EnergyUnit[] = u"masa \u00b7 pika\u00b2 / (32 korakov)\u00b2";

struct Row {
    const char16_t* Name;
    const char16_t* Unit;
    // Null for rows 0 and 1, which Text handles by row number before any member pointer is
    // followed.
    std::optional<double> SystemQuantities::*Value; // none for the step and the time
};

// clang-format off
constexpr Row QuantityRows[SystemQuantitiesModel::RowCount] = {
    {u"Korak",                          u"korak",                               nullptr},
    {u"Čas",                            u"32 korakov",                          nullptr},
    {u"Kinetična energija",             EnergyUnit,                             &SystemQuantities::Kinetic},
    {u"Potencialna energija",           EnergyUnit,                             &SystemQuantities::Potential},
    {u"Skupna energija",                EnergyUnit,                             &SystemQuantities::Total},
    {u"Relativna sprememba energije",   u"brez enote",                          &SystemQuantities::RelativeChange},
    {u"Gibalna količina x",             u"masa \u00b7 pika / 32 korakov",       &SystemQuantities::MomentumX},
    {u"Gibalna količina y",             u"masa \u00b7 pika / 32 korakov",       &SystemQuantities::MomentumY},
    {u"Vrtilna količina okoli težišča", u"masa \u00b7 pika\u00b2 / 32 korakov", &SystemQuantities::AngularMomentum},
    {u"Težišče x",                      u"pika",                                &SystemQuantities::CenterX},
    {u"Težišče y",                      u"pika",                                &SystemQuantities::CenterY},
    {u"Hitrost težišča x",              u"pika / 32 korakov",                   &SystemQuantities::CenterVx},
    {u"Hitrost težišča y",              u"pika / 32 korakov",                   &SystemQuantities::CenterVy},
};
// clang-format on

} // namespace

// Only a reference is kept, so a changed separator shows at the next Text without a Set; the char
// must outlive the model.
SystemQuantitiesModel::SystemQuantitiesModel(const char& decimalSeparator, QObject* parent)
    : MeasurementTableModel(parent), decimalSeparator_(decimalSeparator) {}

QString SystemQuantitiesModel::Text(int row, int column) const {
    if (column == 1) {
        return QString::fromUtf16(QuantityRows[row].Unit);
    }
    // With no quantities, the value column shows the single NoValue character in every row.
    if (!quantities_) {
        return QString(QChar(NoValue));
    }
    if (row == 0) {
        return QString::number(quantities_->Step);
    }
    if (row == 1) {
        return ExactNumberText(quantities_->Time, decimalSeparator_);
    }
    return ExactNumberText((*quantities_).*QuantityRows[row].Value, decimalSeparator_);
}

Qt::Alignment SystemQuantitiesModel::Alignment(int column) const {
    return column == 0 ? Qt::AlignRight : Qt::AlignLeft;
}

// The cell named in words: for the value column, the row name with its unit; for the unit column,
// the row name followed by ", enota".
QString SystemQuantitiesModel::Place(int row, int column) const {
    const QString name = QString::fromUtf16(QuantityRows[row].Name);
    return column == 0 ? name + QStringLiteral(", ") + QString::fromUtf16(QuantityRows[row].Unit)
                       : name + QStringLiteral(", enota");
}

// Only display text is given; the vertical header's section is the row number, naming the
// quantity.
QVariant SystemQuantitiesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section == 0 ? QStringLiteral("Vrednost") : QStringLiteral("Enota");
    }
    return QString::fromUtf16(QuantityRows[section].Name);
}

} // namespace nebulor
