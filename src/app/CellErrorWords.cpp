/*
 * Builds the Slovenian sentence that explains a cell that failed to convert. It names the body by
 * its column number and, if present, its trimmed name, names the field by its row, and picks one
 * rule text. Overflow outranks the row, so an oversized radius gets the overflow sentence.
 * Otherwise the radius row gets the integer rule, and every other row gets the decimal rule, whose
 * examples and separator name follow the given separator.
 */
#include "app/CellErrorWords.h"

#include "app/SurfaceDescription.h"
#include "settings/BodyTableModel.h"

#include <QStringList>

namespace nebulor {

namespace {

// The help's examples of decimal numbers, written with the user's separator.
QString DecimalExamples(char separator) {
    // With ',' this gives "12,5, -3, +,5, 1e3 ali 2,5E-2".
    const QString s(QLatin1Char{separator});
    return QStringList{"12" + s + "5", "-3", "+" + s + "5", "1e3"}.join(QStringLiteral(", ")) + " ali 2" + s +
           "5E-2";
}

QString SeparatorName(char separator) {
    if (separator == ',') {
        return QStringLiteral("vejica");
    }
    if (separator == '.') {
        return QStringLiteral("pika");
    }
    // Any other separator is named by quoting the character itself.
    return QStringLiteral("znak »%1«").arg(QLatin1Char(separator));
}

} // namespace

QString CellErrorExplanation(const BodyTable& table, TableCell cell, char decimalSeparator, bool overflow) {
    const QString name = NameInWords(table.Cell(cell.Column, NameRow)).trimmed();
    // A blank name leaves just the column number, e.g. 3 instead of 3 (name).
    const QString body =
        name.isEmpty() ? QString::number(cell.Column) : QStringLiteral("%1 (%2)").arg(cell.Column).arg(name);
    QString rule;
    if (overflow) {
        rule = QStringLiteral("Število v njej je preveliko: največje je približno 1,8E308.");
    } else if (cell.Row == RadiusRow) {
        rule = QStringLiteral(
            "Polmer r mora biti celo število, na primer 7 ali -2, ali šestnajstiško število s predpono $, x "
            "ali 0x, na primer $A. Pred številom so presledki dovoljeni, za njim pa ne.");
    } else {
        rule = QStringLiteral(
                   "Veljavno decimalno število ima neobvezni predznak + ali -, števke pred decimalnim "
                   "ločilom in za njim ter neobvezni eksponent, na primer %1. Decimalno ločilo iz "
                   "vaših področnih nastavitev je %2; presledki in ločila tisočic v številu niso "
                   "dovoljeni.")
                   .arg(DecimalExamples(decimalSeparator), SeparatorName(decimalSeparator));
    }
    return QStringLiteral(
               "Napačna je celica telesa %1 v vrstici %2. %3 Ko znova odprete Nastavitve, bo fokus v "
               "tej celici.")
        .arg(body, BodyTableModel::FieldName(cell.Row), rule);
}

} // namespace nebulor
