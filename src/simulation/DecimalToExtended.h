#pragma once

// A decimal number rounded exactly to the nearest extended value, worked with integers of any size: the
// same value on every processor, whatever its C library's long double is.

#include "simulation/Extended.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace nebulor {

// digits * 10^exponent, negated where asked: the nearest extended value (ties to even), subnormals
// included; empty where it rounds beyond the largest finite extended value. The digits are decimal digits,
// the first not 0.
std::optional<Extended> DecimalToExtended(bool negative, std::string_view digits, int64_t exponent);

} // namespace nebulor
