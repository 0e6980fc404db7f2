#pragma once

// Numbers as the Meritve panel shows them, in the program's decimal separator.

#include <QString>

#include <optional>

namespace nebulor {

// What the panel shows where a value is not defined.
inline constexpr char16_t NoValue = u'\u2014';

// The shortest digits that read back as the same double, as the tables write them, with decimalSeparator (a
// byte of code page 1250) for the point, a minus sign for "-" and a power of ten written out in superscript
// digits ("\u22121,25\u00b710\u207b\u2075" for -1.25e-05), which every value below a thousandth gets; "—"
// for none.
QString ExactNumberText(std::optional<double> value, char decimalSeparator);

// At most `digits` significant digits, rounded to nearest; otherwise as ExactNumberText.
QString RoundedNumberText(std::optional<double> value, int digits, char decimalSeparator);

} // namespace nebulor
