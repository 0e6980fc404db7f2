#pragma once

#include <stdexcept>

namespace nebulor {

// A floating-point fault: invalid operation, division by zero or overflow.
class ArithmeticError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* InvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* DivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* OverflowMessage = "Floating point overflow";

} // namespace nebulor
