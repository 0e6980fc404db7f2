#include "app/MeasuredNumber.h"

#include "simulation/CodePage1250.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace nebulor {

namespace {

// The C library's digits ("-1.25e-05") as they are written for a reader.
QString Written(std::string_view digits, char decimalSeparator) {
    static constexpr char16_t Superscripts[] =
        u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079";
    const QString separator = QString::fromStdString(Cp1250ToUtf8(std::string_view(&decimalSeparator, 1)));
    QString text;
    const std::size_t e = digits.find('e');
    const std::string_view mantissa = digits.substr(0, e);
    for (const char c : mantissa) {
        if (c == '-') {
            text += QChar(u'\u2212');
        } else if (c == '.') {
            text += separator;
        } else {
            text += QLatin1Char(c);
        }
    }
    if (e == std::string_view::npos) {
        return text;
    }
    text += QStringLiteral("\u00b710");
    bool leading = true; // the exponent's leading zeros and its plus sign are not written
    for (const char c : digits.substr(e + 1)) {
        if (c == '-') {
            text += QChar(u'\u207b');
        } else if (c >= '0' && c <= '9' && !(leading && c == '0')) {
            text += QChar(Superscripts[c - '0']);
            leading = false;
        }
    }
    if (leading) {
        text += QChar(Superscripts[0]);
    }
    return text;
}

} // namespace

QString ExactNumberText(std::optional<double> value, char decimalSeparator) {
    if (!value) {
        return QString(QChar(NoValue));
    }
    char digits[32];
    // Below a thousandth a power of ten is easier read than a run of zeros, the digits the same.
    const bool small = *value != 0 && std::fabs(*value) < 1e-3;
    const char* end =
        small ? std::to_chars(digits, digits + sizeof digits, *value, std::chars_format::scientific).ptr
              : std::to_chars(digits, digits + sizeof digits, *value).ptr;
    return Written(std::string_view(digits, end - digits), decimalSeparator);
}

QString RoundedNumberText(std::optional<double> value, int digits, char decimalSeparator) {
    if (!value) {
        return QString(QChar(NoValue));
    }
    char text[48];
    const char* end = std::to_chars(text, text + sizeof text, *value, std::chars_format::general, digits).ptr;
    return Written(std::string_view(text, end - text), decimalSeparator);
}

} // namespace nebulor
