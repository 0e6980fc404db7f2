/*
 * Shows one row per body and six numeric columns of measurements, filled from BodyMeasures values.
 * NameBodies resets the rows and marks every value unknown. Set copies in a new batch and marks it
 * known, and Unset hides the values again. Text renders each cell from the stored values, while
 * headerData and Place supply the row and column words for display and for screen readers. The
 * decimal separator is held by reference, so the owner must keep it alive, and any change to it
 * shows at the next rendering.
 */
#include "app/BodyMeasuresModel.h"

#include "app/MeasuredNumber.h"

#include <algorithm>

namespace nebulor {

namespace {

// Enough to compare with the table of --elements, which has every digit, few enough to keep six columns
// narrow.
constexpr int SignificantDigits = 6;

struct Column {
    const char16_t* Caption; // two lines at most, so the table stays narrow
    const char16_t* Spoken;  // with its unit, as a screen reader says it
};

// Indexed by column number, so its order must match the cases of Text: 0 speed, 1 distance, 2 to 4
// orbit, 5 measured period.
constexpr Column ColumnWords[BodyMeasuresModel::ColumnCount] = {
    {u"Hitrost", u"Hitrost, pik na 32 korakov"},
    {u"Razdalja", u"Razdalja do najtežjega telesa, pik"},
    {u"Velika\npolos", u"Velika polos, pik"},
    {u"Izsrednost", u"Izsrednost"},
    {u"Obhodni\nčas", u"Obhodni čas po Keplerjevem zakonu, korakov"},
    {u"Izmerjeni\nobhodni čas", u"Izmerjeni obhodni čas, korakov"},
};

} // namespace

BodyMeasuresModel::BodyMeasuresModel(const char& decimalSeparator, QObject* parent)
    : MeasurementTableModel(parent), decimalSeparator_(decimalSeparator) {}

void BodyMeasuresModel::NameBodies(const QStringList& names) {
    beginResetModel();
    names_ = names;
    // One default entry per name, so Rows equals the name count and Text can index every row.
    measures_.assign(static_cast<std::size_t>(names.size()), BodyMeasures{});
    known_ = false;
    ForgetShown();
    endResetModel();
}

void BodyMeasuresModel::Set(const std::vector<BodyMeasures>& measures) {
    // Copies only as many entries as both vectors hold: with three bodies named and two measures
    // given, the third row keeps its earlier values.
    std::copy_n(measures.begin(), std::min(measures.size(), measures_.size()), measures_.begin());
    known_ = true;
    Changed();
}

QString BodyMeasuresModel::Text(int row, int column) const {
    const BodyMeasures& body = measures_[static_cast<std::size_t>(row)];
    if (!known_) {
        // Before the first Set, or after Unset, every cell of a row shows the NoValue character
        // alone.
        return QString(QChar(NoValue));
    }
    const auto& orbit = body.Orbit;
    std::optional<double> value;
    switch (column) {
    case 0:
        value = body.Speed;
        break;
    case 1:
        value = body.Distance;
        break;
    case 2:
        // With no orbit, columns 2 to 4 hand an empty optional to RoundedNumberText.
        value = orbit ? std::optional(orbit->SemiMajorAxis) : std::nullopt;
        break;
    case 3:
        value = orbit ? std::optional(orbit->Eccentricity) : std::nullopt;
        break;
    case 4:
        value = orbit ? std::optional(orbit->Period) : std::nullopt;
        break;
    default:
        // The measured period is printed whole by QString::number, without the significant-digit
        // rounding or the decimal separator of the other columns.
        return body.MeasuredPeriod ? QString::number(*body.MeasuredPeriod) : QString(QChar(NoValue));
    }
    return RoundedNumberText(value, SignificantDigits, decimalSeparator_);
}

QString BodyMeasuresModel::Place(int row, int column) const {
    return headerData(row, Qt::Vertical, Qt::AccessibleTextRole).toString() + QStringLiteral(", ") +
           QString::fromUtf16(ColumnWords[column].Spoken);
}

QVariant BodyMeasuresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        const QString name = names_.value(section);
        if (role == Qt::DisplayRole) {
            return QStringLiteral("%1 %2").arg(section + 1).arg(name);
        }
        if (role == Qt::AccessibleTextRole) {
            return QStringLiteral("Telo %1").arg(section + 1) +
                   (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
        }
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromUtf16(ColumnWords[section].Caption);
    }
    if (role == Qt::AccessibleTextRole) {
        return QString::fromUtf16(ColumnWords[section].Spoken);
    }
    return {};
}

} // namespace nebulor
