#pragma once

// The extended precision the motion is computed in (64-bit significand, the x87 exponent range with
// subnormals, round to nearest with ties to even), the same bits on every processor: x86-64's own long
// double, or the same format in software everywhere else and wherever NEBULOR_SOFTWARE_EXTENDED is defined.
// Code reaches it only through the names below, so that both give one program.

#include "simulation/SoftwareExtended.h"

#include <cfloat>
#include <cstdint>

// x86-64 only. i386 has the format too, but there GCC 12 computes doubles in x87 registers and may leave a
// value unrounded where C++ stores it to a double (excess precision), so i386 gets the software type.
#if !defined(NEBULOR_SOFTWARE_EXTENDED) && defined(__x86_64__) && LDBL_MANT_DIG == 64 &&                     \
    LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
#define NEBULOR_NATIVE_EXTENDED 1
#include <bit>
#include <cfenv>
#include <cmath>
#endif

namespace nebulor {

#if NEBULOR_NATIVE_EXTENDED

using Extended = long double;
inline constexpr bool ExtendedIsNative = true;

// The bare instruction: the build has no errno for mathematics.
inline Extended Sqrt(Extended x) {
    return __builtin_sqrtl(x);
}

// Ties to even in the default rounding mode; INT64_MIN and an invalid operation beyond 64 bits.
inline int64_t RoundToInteger(Extended x) {
    return __builtin_llrintl(x);
}

inline bool IsFinite(Extended x) {
    return std::isfinite(x);
}

// Quiet comparisons: a NaN is unordered and raises nothing.
inline bool IsGreater(Extended a, Extended b) {
    return std::isgreater(a, b);
}

inline bool IsLess(Extended a, Extended b) {
    return std::isless(a, b);
}

inline Extended Abs(Extended x) {
    return std::fabs(x);
}

namespace extended_detail {
struct StoredBits {
    uint64_t Significand;
    uint16_t SignExponent;
    uint16_t Padding[3];
};
} // namespace extended_detail

inline ExtendedBits ToBits(Extended x) {
    const auto stored = std::bit_cast<extended_detail::StoredBits>(x);
    return {stored.SignExponent, stored.Significand};
}

inline constexpr Extended ExtendedFromBits(ExtendedBits bits) {
    return std::bit_cast<Extended>(
        extended_detail::StoredBits{bits.Significand, bits.SignExponent, {0, 0, 0}});
}

// The processor's own sticky flags, as a mask of ExtendedFault.
inline int RaisedFaults() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    return ((raised & FE_INVALID) != 0 ? InvalidOperationFault : 0) |
           ((raised & FE_DIVBYZERO) != 0 ? DivisionByZeroFault : 0) |
           ((raised & FE_OVERFLOW) != 0 ? OverflowFault : 0);
}

inline void ClearFaults(int faults) {
    std::feclearexcept(((faults & InvalidOperationFault) != 0 ? FE_INVALID : 0) |
                       ((faults & DivisionByZeroFault) != 0 ? FE_DIVBYZERO : 0) |
                       ((faults & OverflowFault) != 0 ? FE_OVERFLOW : 0));
}

#else

using Extended = SoftwareExtended;
inline constexpr bool ExtendedIsNative = false;

inline ExtendedBits ToBits(Extended x) {
    return x.Bits();
}

inline constexpr Extended ExtendedFromBits(ExtendedBits bits) {
    return Extended::FromBits(bits);
}

// The software type's comparisons are quiet already.
inline bool IsGreater(Extended a, Extended b) {
    return a > b;
}

inline bool IsLess(Extended a, Extended b) {
    return a < b;
}

// The software type's own sticky flags, as a mask of ExtendedFault.
inline int RaisedFaults() {
    return SoftwareRaisedFaults();
}

inline void ClearFaults(int faults) {
    ClearSoftwareFaults(faults);
}

#endif

inline constexpr int AllExtendedFaults = InvalidOperationFault | DivisionByZeroFault | OverflowFault;

// A quiet NaN, as std::numeric_limits has it: a value that is not defined.
inline constexpr Extended ExtendedNaN = ExtendedFromBits({0x7FFF, 0xC000000000000000});
// π rounded to nearest: 0xC90FDAA22168C234C4C6... to 64 bits.
inline constexpr Extended ExtendedPi = ExtendedFromBits({0x4000, 0xC90FDAA22168C235});

} // namespace nebulor
