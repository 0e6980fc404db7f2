/*
 * Takes the first character of the system locale's decimal point as a code page 1250 byte, or '.'
 * when empty or unconvertible.
 */
#include "app/UserLocale.h"

#include "simulation/CodePage1250.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace nebulor {

char UserDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    const auto separator = point.isEmpty() ? std::nullopt : UnicodeToCp1250(point.front().unicode());
    return separator ? static_cast<char>(*separator) : '.';
}

} // namespace nebulor
