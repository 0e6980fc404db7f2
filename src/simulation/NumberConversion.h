#pragma once

// The number syntax of the body table's cells.

#include "simulation/Extended.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebulor {

// A cell text that is not a number of the expected kind. The message quotes the cell in UTF-8: its
// first hundred characters and "…" when it is longer.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Spaces, sign, digits with at most one decimal separator, exponent, spaces. The value is the
// extended number nearest to the exact decimal; empty when the text is not of this form or the value
// lies beyond the extended range.
std::optional<Extended> ParseReal(std::string_view text, char decimalSeparator);

// Leading spaces, then a signed decimal or a hexadecimal number ("$", "x", "X", "0x", "0X"; 32-bit
// two's complement, so "$FFFFFFFF" is -1), then the end of the text.
std::optional<int32_t> ParseInteger(std::string_view text);

// Throws ConversionError for a text ParseReal rejects, ArithmeticError (overflow) for a value
// beyond the range of a double; tiny values become subnormal or zero.
double TextToDouble(const std::string& text, char decimalSeparator);

// Throws ConversionError for a text ParseInteger rejects.
int32_t TextToInteger(const std::string& text);

} // namespace nebulor
