#include "simulation/NumberConversion.h"

#include "simulation/ArithmeticError.h"
#include "simulation/CodePage1250.h"

#include <cmath>
#include <cstdlib>

namespace nebulor {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Exponents beyond this give zero or infinity anyway; clamping keeps the arithmetic in range.
constexpr int64_t ExponentLimit = 1'000'000'000;

} // namespace

std::optional<long double> ParseReal(std::string_view text, char decimalSeparator) {
    size_t at = 0;
    const auto more = [&] { return at < text.size(); };
    while (more() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (more() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::string digits;
    size_t mantissaLength = 0;
    int64_t fractionDigits = 0;
    while (more() && IsDigit(text[at])) {
        digits += text[at++];
        ++mantissaLength;
    }
    if (more() && text[at] == decimalSeparator) {
        ++at;
        ++mantissaLength;
        while (more() && IsDigit(text[at])) {
            digits += text[at++];
            ++fractionDigits;
        }
    }
    if (mantissaLength == 0) {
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
        while (more() && IsDigit(text[at])) {
            exponent = std::min(exponent * 10 + (text[at++] - '0'), ExponentLimit);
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
    if (digits.empty()) {
        digits = "0"; // the separator alone reads as 0
    }
    // strtold rounds correctly to the nearest extended value; it sees only digits and an exponent,
    // so the C locale's own decimal point never matters.
    std::string plain = negative ? "-" : "";
    plain += digits;
    plain += 'e';
    plain += std::to_string(exponent - fractionDigits);
    const long double value = std::strtold(plain.c_str(), nullptr);
    if (std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> ParseInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    std::string_view rest = text.substr(at);
    bool hexadecimal = false;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.substr(0, prefix.size()) == prefix) {
            rest.remove_prefix(prefix.size());
            hexadecimal = true;
            break;
        }
    }
    if (hexadecimal) {
        if (rest.empty()) {
            return std::nullopt;
        }
        uint64_t value = 0;
        for (const char c : rest) {
            const int digit = HexDigitValue(c);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + digit;
            if (value > 0xFFFFFFFFu) {
                return std::nullopt;
            }
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (const char c : rest) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

double TextToDouble(const std::string& text, char decimalSeparator) {
    const auto value = ParseReal(text, decimalSeparator);
    if (!value) {
        throw ConversionError("'" + Cp1250ToUtf8(text) + "' is not a valid floating point value");
    }
    const double stored = static_cast<double>(*value);
    if (std::isinf(stored)) {
        throw ArithmeticError(OverflowMessage);
    }
    return stored;
}

int32_t TextToInteger(const std::string& text) {
    const auto value = ParseInteger(text);
    if (!value) {
        throw ConversionError("'" + Cp1250ToUtf8(text) + "' is not a valid integer value");
    }
    return *value;
}

} // namespace nebulor
