#include "simulation/NumberConversion.h"

#include "simulation/ArithmeticError.h"
#include "simulation/CodePage1250.h"
#include "simulation/DecimalToExtended.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace nebulor {

namespace {

// Powers of ten of a value's first significant digit. From 10^4933 up the value lies beyond the
// extended range (largest about 1.19E4932); from 10^-4952 down it is below 1E-4951, less than half the
// smallest extended subnormal (about 3.65E-4951), and rounds to zero.
constexpr int64_t LowestPowerBeyondRange = 4933;
constexpr int64_t HighestPowerRoundingToZero = -4952;
// Exponents are saturated here: a cell cannot hold anywhere near this many digits, so a saturated
// exponent still lies far beyond both limits above.
constexpr int64_t ExponentLimit = 1'000'000'000'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// All of digits, and nothing else, as a number of the base that fits 32 bits. No sign, prefix or space:
// from_chars reads none of them into an unsigned number.
std::optional<uint32_t> UnsignedDigits(std::string_view digits, int base) {
    uint32_t value = 0;
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The extended value nearest to (integer digits, fraction digits) * 10^exponent, or empty beyond the
// extended range.
std::optional<Extended> NearestExtended(bool negative, std::string_view integerDigits,
                                        std::string_view fractionDigits, int64_t exponent) {
    // The mantissa is the integer digits followed by the fraction digits; they lie apart in the text.
    const auto integerSize = static_cast<int64_t>(integerDigits.size());
    const auto mantissaSize = integerSize + static_cast<int64_t>(fractionDigits.size());
    const auto nonZero = [&](std::string_view part, bool first) -> int64_t {
        const size_t at = first ? part.find_first_not_of('0') : part.find_last_not_of('0');
        return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
    };
    const int64_t integerFirst = nonZero(integerDigits, true);
    const int64_t fractionFirst = nonZero(fractionDigits, true);
    const int64_t fractionLast = nonZero(fractionDigits, false);
    if (integerFirst < 0 && fractionFirst < 0) {
        return Extended(negative ? -0.0 : 0.0);
    }
    const int64_t first = integerFirst >= 0 ? integerFirst : integerSize + fractionFirst;
    const int64_t last = fractionLast >= 0 ? integerSize + fractionLast : nonZero(integerDigits, false);
    const int64_t significant = last - first + 1;
    int64_t scale = exponent - static_cast<int64_t>(fractionDigits.size()) + (mantissaSize - 1 - last);
    const int64_t firstDigitPower = scale + significant - 1;
    if (firstDigitPower >= LowestPowerBeyondRange) {
        return std::nullopt;
    }
    if (firstDigitPower <= HighestPowerRoundingToZero) {
        return Extended(negative ? -0.0 : 0.0);
    }
    // No midpoint between two extended values has more significant digits than this (about 11,520,
    // for those between subnormals). Digits beyond it are replaced by a single 1, which still lies
    // strictly between the same two such midpoints, so the rounding is the same as for all of them.
    constexpr int64_t KeptDigits = 12'000;
    const int64_t kept = std::min(significant, KeptDigits);
    std::string digits;
    for (int64_t at = first; at < first + kept; ++at) {
        digits += at < integerSize ? integerDigits[at] : fractionDigits[at - integerSize];
    }
    if (kept < significant) {
        // The last significant digit is not 0, so the digits left out are worth more than nothing.
        digits += '1';
        scale += significant - kept - 1;
    }
    return DecimalToExtended(negative, digits, scale);
}

// The cell as a message quotes it: a longer text is cut and elided, as the error box would otherwise
// spend minutes laying out a cell of megabytes.
std::string QuotedCell(std::string_view text) {
    constexpr std::size_t QuotedCellLength = 100; // characters, one byte each in code page 1250
    if (text.size() <= QuotedCellLength) {
        return Cp1250ToUtf8(text);
    }
    return Cp1250ToUtf8(text.substr(0, QuotedCellLength)) + "\u2026";
}

} // namespace

std::optional<Extended> ParseReal(std::string_view text, char decimalSeparator) {
    size_t at = 0;
    const auto more = [&] { return at < text.size(); };
    const auto digitRun = [&] {
        const size_t start = at;
        while (more() && IsDigit(text[at])) {
            ++at;
        }
        return text.substr(start, at - start);
    };
    while (more() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (more() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::string_view integerDigits = digitRun();
    bool hasSeparator = false;
    std::string_view fractionDigits;
    if (more() && text[at] == decimalSeparator) {
        ++at;
        hasSeparator = true;
        fractionDigits = digitRun();
    }
    if (integerDigits.empty() && !hasSeparator) {
        return std::nullopt;
    }
    int64_t exponent = 0;
    if (more() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        bool negativeExponent = false;
        if (more() && (text[at] == '+' || text[at] == '-')) {
            negativeExponent = text[at] == '-';
            ++at;
        }
        // A marker without digits means exponent 0.
        for (const char digit : digitRun()) {
            exponent = std::min(exponent * 10 + (digit - '0'), ExponentLimit);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    while (more() && text[at] == ' ') {
        ++at;
    }
    if (more()) {
        return std::nullopt;
    }
    return NearestExtended(negative, integerDigits, fractionDigits, exponent);
}

std::optional<int32_t> ParseInteger(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const auto value = UnsignedDigits(text.substr(prefix.size()), 16);
            if (!value) {
                return std::nullopt;
            }
            // Two's complement: "$FFFFFFFF" is -1.
            return static_cast<int32_t>(*value);
        }
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const auto magnitude = UnsignedDigits(text, 10);
    constexpr uint32_t LargestMagnitude = std::numeric_limits<int32_t>::max();
    if (!magnitude || *magnitude > LargestMagnitude + (negative ? 1u : 0u)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(negative ? 0u - *magnitude : *magnitude);
}

double TextToDouble(const std::string& text, char decimalSeparator) {
    const auto value = ParseReal(text, decimalSeparator);
    if (!value) {
        throw ConversionError("'" + QuotedCell(text) + "' is not a valid floating point value");
    }
    // The one rounding to double. It overflows exactly when the rounded value would exceed the largest
    // double; tiny values become subnormal or zero without an error.
    const double stored = static_cast<double>(*value);
    if (std::isinf(stored)) {
        throw ArithmeticError(OverflowMessage);
    }
    return stored;
}

int32_t TextToInteger(const std::string& text) {
    const auto value = ParseInteger(text);
    if (!value) {
        throw ConversionError("'" + QuotedCell(text) + "' is not a valid integer value");
    }
    return *value;
}

} // namespace nebulor
