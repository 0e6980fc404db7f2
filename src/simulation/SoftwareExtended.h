#pragma once

// The x87 extended format (64-bit significand, 15-bit exponent, subnormals) computed with integers, for
// processors whose long double is something else. Every operation gives the bits the x87 unit gives in its
// default mode (64-bit precision, round to nearest, ties to even, every exception masked) and raises the
// same invalid operation, division by zero and overflow conditions, into flags of its own.

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SIZEOF_INT128__) && !defined(NEBULOR_EXTENDED_PORTABLE_WIDE)
#define NEBULOR_EXTENDED_INT128 1
#endif

namespace nebulor {

// An extended value as the x87 unit stores it: the sign and the biased exponent, and the significand with
// its explicit integer bit.
struct ExtendedBits {
    uint16_t SignExponent;
    uint64_t Significand;
    bool operator==(const ExtendedBits&) const = default;
};

// The conditions a step reports, as bits of a mask.
enum ExtendedFault : int {
    InvalidOperationFault = 1,
    DivisionByZeroFault = 2,
    OverflowFault = 4,
};

namespace extended_detail {

// Sticky like the processor's status flags, and like them kept per thread.
inline thread_local int softwareFaults = 0;

inline void Raise(int faults) {
    softwareFaults |= faults;
}

// A 128-bit number as two halves: where the compiler has a 128-bit type it does the work.
struct Wide {
    uint64_t High;
    uint64_t Low;
};

inline Wide Multiply(uint64_t a, uint64_t b) {
#if NEBULOR_EXTENDED_INT128
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
#else
    const uint64_t a0 = a & 0xFFFFFFFFu;
    const uint64_t a1 = a >> 32;
    const uint64_t b0 = b & 0xFFFFFFFFu;
    const uint64_t b1 = b >> 32;
    const uint64_t p00 = a0 * b0;
    const uint64_t p01 = a0 * b1;
    const uint64_t p10 = a1 * b0;
    const uint64_t p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

// (high, low) / divisor for a divisor with its top bit set and high < divisor, so that the quotient fits.
inline uint64_t Divide(uint64_t high, uint64_t low, uint64_t divisor, uint64_t& remainder) {
#if defined(__x86_64__) && !defined(NEBULOR_EXTENDED_PORTABLE_WIDE)
    uint64_t quotient;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    return quotient;
#elif NEBULOR_EXTENDED_INT128
    const unsigned __int128 dividend = (static_cast<unsigned __int128>(high) << 64) | low;
    const auto quotient = static_cast<uint64_t>(dividend / divisor);
    remainder = low - quotient * divisor;
    return quotient;
#else
    // Two 64-by-32-bit steps, each estimated from the divisor's upper half and corrected.
    constexpr uint64_t Base = uint64_t{1} << 32;
    const uint64_t upper = divisor >> 32;
    const uint64_t lower = divisor & 0xFFFFFFFFu;
    uint64_t digits[2] = {low >> 32, low & 0xFFFFFFFFu};
    uint64_t rest = high;
    uint64_t quotient = 0;
    for (const uint64_t digit : digits) {
        uint64_t q = rest / upper;
        uint64_t r = rest - q * upper;
        while (q >= Base || q * lower > ((r << 32) | digit)) {
            --q;
            r += upper;
            if (r >= Base) {
                break;
            }
        }
        rest = ((rest << 32) | digit) - q * divisor;
        quotient = (quotient << 32) | q;
    }
    remainder = rest;
    return quotient;
#endif
}

inline bool Less(Wide a, Wide b) {
    return a.High < b.High || (a.High == b.High && a.Low < b.Low);
}

inline Wide Subtract(Wide a, Wide b) {
    return {a.High - b.High - (a.Low < b.Low ? 1 : 0), a.Low - b.Low};
}

// (value, 0) shifted right by count bits, the bits shifted out of the low half kept as its lowest bit.
inline Wide ShiftRightJamming(uint64_t value, uint32_t count) {
    if (count == 0) {
        return {value, 0};
    }
    if (count < 64) {
        return {value >> count, value << (64 - count)};
    }
    if (count == 64) {
        return {0, value};
    }
    if (count < 128) {
        return {0, (value >> (count - 64)) | ((value << (128 - count)) != 0 ? 1 : 0)};
    }
    return {0, value != 0 ? 1u : 0u};
}

// The same for a whole wide value.
inline Wide ShiftRightJamming(Wide value, uint32_t count) {
    if (count == 0) {
        return value;
    }
    if (count < 64) {
        return {value.High >> count, (value.High << (64 - count)) | (value.Low >> count) |
                                         ((value.Low << (64 - count)) != 0 ? 1 : 0)};
    }
    Wide shifted = ShiftRightJamming(value.High, count);
    shifted.Low |= value.Low != 0 ? 1 : 0;
    return shifted;
}

// What lies below the last kept bit, against half of that bit.
enum class Remainder { None, BelowHalf, Half, AboveHalf };

inline Remainder Classify(Wide rest, Wide half) {
    if (rest.High == 0 && rest.Low == 0) {
        return Remainder::None;
    }
    if (Less(rest, half)) {
        return Remainder::BelowHalf;
    }
    return rest.High == half.High && rest.Low == half.Low ? Remainder::Half : Remainder::AboveHalf;
}

// value >> count for a count of at least 64, rounded as the rounding policy says; `carry` is set where
// rounding up overflowed 64 bits.
template <typename Rounding> uint64_t RoundShifted(Wide value, uint32_t count, bool& carry) {
    carry = false;
    uint64_t kept = 0;
    Remainder remainder;
    if (count >= 129) {
        // Less than half of the last place, whatever the value.
        remainder = value.High != 0 || value.Low != 0 ? Remainder::BelowHalf : Remainder::None;
    } else if (count == 128) {
        remainder = Classify(value, {uint64_t{1} << 63, 0});
    } else {
        // The kept bits lie in the high half.
        const uint32_t inHigh = count - 64;
        kept = inHigh == 0 ? value.High : value.High >> inHigh;
        const Wide rest{inHigh == 0 ? 0 : value.High & ((uint64_t{1} << inHigh) - 1), value.Low};
        remainder =
            Classify(rest, inHigh == 0 ? Wide{0, uint64_t{1} << 63} : Wide{uint64_t{1} << (inHigh - 1), 0});
    }
    const bool up = remainder == Remainder::AboveHalf ||
                    (remainder == Remainder::Half && (!Rounding::TiesToEven || (kept & 1) != 0));
    if (up) {
        ++kept;
        carry = kept == 0;
    }
    return kept;
}

} // namespace extended_detail

// What the x87 unit does in its default mode.
struct X87Rounding {
    static constexpr int Digits = 64;        // significand bits of every result
    static constexpr bool Subnormals = true; // results below the normal range are rounded to subnormals
    static constexpr bool TiesToEven = true; // an exact half goes to the even neighbour
};

template <typename Rounding> class BasicSoftwareExtended {
public:
    static constexpr int32_t MaxExponent = 16383;
    static constexpr int32_t MinExponent = -16382; // of a normal value
    static constexpr uint64_t IntegerBit = uint64_t{1} << 63;
    static constexpr uint64_t QuietBit = uint64_t{1} << 62;

    BasicSoftwareExtended() = default;

    // Every double is an extended value: exact. A signalling NaN is made quiet, and flagged, as loading it
    // does.
    // Implicit, as a double becomes a long double.
    constexpr BasicSoftwareExtended(double value) {
        const auto bits = std::bit_cast<uint64_t>(value);
        negative_ = (bits >> 63) != 0;
        const auto biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
        const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
        if (static_cast<uint32_t>(biased - 1) < 0x7FE) [[likely]] {
            sig_ = (fraction << 11) | IntegerBit;
            exp_ = biased - 1023;
        } else if (biased == 0) {
            if (fraction == 0) {
                sig_ = 0;
                exp_ = ZeroExponent;
            } else {
                const int shift = std::countl_zero(fraction);
                sig_ = fraction << shift;
                exp_ = -1074 + 63 - shift;
            }
        } else {
            sig_ = IntegerBit | (fraction << 11);
            exp_ = InfinityOrNaNExponent;
            if (fraction != 0 && (sig_ & QuietBit) == 0) {
                if (!std::is_constant_evaluated()) {
                    extended_detail::Raise(InvalidOperationFault);
                }
                sig_ |= QuietBit;
            }
        }
    }

    static constexpr BasicSoftwareExtended FromBits(ExtendedBits bits) {
        const bool negative = (bits.SignExponent >> 15) != 0;
        const int32_t biased = bits.SignExponent & 0x7FFF;
        if (biased == 0x7FFF) {
            return Make(negative, InfinityOrNaNExponent, bits.Significand);
        }
        if (bits.Significand == 0) {
            return Make(negative, ZeroExponent, 0);
        }
        // A subnormal has the scale of the smallest normal exponent.
        const int32_t exponent = biased == 0 ? MinExponent : biased - 16383;
        const int shift = std::countl_zero(bits.Significand);
        return Make(negative, exponent - shift, bits.Significand << shift);
    }

    constexpr ExtendedBits Bits() const {
        const auto sign = static_cast<uint16_t>(negative_ ? 0x8000 : 0);
        if (exp_ == InfinityOrNaNExponent) {
            return {static_cast<uint16_t>(sign | 0x7FFF), sig_};
        }
        if (exp_ == ZeroExponent) {
            return {sign, 0};
        }
        if (exp_ < MinExponent) {
            return {sign, sig_ >> (MinExponent - exp_)};
        }
        return {static_cast<uint16_t>(sign | (exp_ + 16383)), sig_};
    }

    // Rounded once to double, subnormal doubles included, as storing does; overflow is flagged.
    explicit operator double() const {
        uint64_t bits;
        if (exp_ >= -1022 && exp_ <= 1023) [[likely]] {
            const uint64_t rest = sig_ & 0x7FF;
            const uint64_t tie = rest == 0x400 ? (Rounding::TiesToEven ? (sig_ >> 11) & 1 : 1) : 0;
            const uint64_t kept = (sig_ >> 11) + ((rest > 0x400 ? 1 : 0) | tie);
            if (kept >> 53 == 0) [[likely]] {
                bits = (static_cast<uint64_t>(exp_ + 1023) << 52) + (kept - (uint64_t{1} << 52));
            } else if (exp_ < 1023) {
                bits = static_cast<uint64_t>(exp_ + 1024) << 52;
            } else {
                extended_detail::Raise(OverflowFault);
                bits = uint64_t{0x7FF} << 52;
            }
        } else {
            bits = SpecialDoubleBits();
        }
        return std::bit_cast<double>(bits | (negative_ ? uint64_t{1} << 63 : 0));
    }

    friend BasicSoftwareExtended operator+(BasicSoftwareExtended a, BasicSoftwareExtended b) {
        return Add(a, b, b.negative_);
    }
    friend BasicSoftwareExtended operator-(BasicSoftwareExtended a, BasicSoftwareExtended b) {
        return Add(a, b, !b.negative_);
    }

    friend BasicSoftwareExtended operator*(BasicSoftwareExtended a, BasicSoftwareExtended b) {
        const bool negative = a.negative_ != b.negative_;
        if (!a.IsOrdinary() || !b.IsOrdinary()) [[unlikely]] {
            return MultiplySpecial(a, b, negative);
        }
        const extended_detail::Wide product = extended_detail::Multiply(a.sig_, b.sig_);
        // The product of two significands has 127 or 128 bits: shifted up by one where it has 127.
        const uint64_t shift = 1 - (product.High >> 63);
        return Round(negative, a.exp_ + b.exp_ + 1 - static_cast<int32_t>(shift),
                     (product.High << shift) | ((product.Low >> 63) & shift), product.Low << shift);
    }

    friend BasicSoftwareExtended operator/(BasicSoftwareExtended a, BasicSoftwareExtended b) {
        const bool negative = a.negative_ != b.negative_;
        if (!a.IsOrdinary() || !b.IsOrdinary()) [[unlikely]] {
            return DivideSpecial(a, b, negative);
        }
        // The quotient of the significands, 64 bits with the top one set, and what the remainder says of the
        // bits beyond.
        int32_t exponent = a.exp_ - b.exp_;
        uint64_t high = a.sig_;
        uint64_t low = 0;
        if (a.sig_ >= b.sig_) {
            high = a.sig_ >> 1;
            low = a.sig_ << 63;
        } else {
            --exponent;
        }
        uint64_t remainder;
        const uint64_t quotient = extended_detail::Divide(high, low, b.sig_, remainder);
        const uint64_t complement = b.sig_ - remainder;
        const uint64_t beyond = remainder == 0            ? 0
                                : remainder < complement  ? 1
                                : remainder == complement ? IntegerBit
                                                          : IntegerBit | 1;
        return Round(negative, exponent, quotient, beyond);
    }

    friend BasicSoftwareExtended operator-(BasicSoftwareExtended a) {
        a.negative_ = !a.negative_;
        return a;
    }

    BasicSoftwareExtended& operator+=(BasicSoftwareExtended other) { return *this = *this + other; }
    BasicSoftwareExtended& operator-=(BasicSoftwareExtended other) { return *this = *this - other; }
    BasicSoftwareExtended& operator*=(BasicSoftwareExtended other) { return *this = *this * other; }
    BasicSoftwareExtended& operator/=(BasicSoftwareExtended other) { return *this = *this / other; }

    // Quiet comparisons: a NaN is unordered, and only a signalling one raises an invalid operation.
    friend bool operator==(BasicSoftwareExtended a, BasicSoftwareExtended b) { return Compare(a, b) == 0; }
    friend bool operator<(BasicSoftwareExtended a, BasicSoftwareExtended b) { return Compare(a, b) == -1; }
    friend bool operator>(BasicSoftwareExtended a, BasicSoftwareExtended b) { return Compare(a, b) == 1; }
    friend bool operator<=(BasicSoftwareExtended a, BasicSoftwareExtended b) {
        const int order = Compare(a, b);
        return order == -1 || order == 0;
    }
    friend bool operator>=(BasicSoftwareExtended a, BasicSoftwareExtended b) {
        const int order = Compare(a, b);
        return order == 1 || order == 0;
    }

    friend BasicSoftwareExtended Sqrt(BasicSoftwareExtended x) {
        if (!x.IsOrdinary() || x.negative_) [[unlikely]] {
            return SqrtSpecial(x);
        }
        // The radicand as a 127- or 128-bit integer with an even power of two beside it; its integer square
        // root has 64 bits with the top one set.
        const extended_detail::Wide radicand = (x.exp_ & 1) == 0
                                                   ? extended_detail::Wide{x.sig_ >> 1, x.sig_ << 63}
                                                   : extended_detail::Wide{x.sig_, 0};
        extended_detail::Wide rest;
        const uint64_t root = IntegerSqrt(radicand, rest);
        // The root is never exactly halfway: (root + 1/2)^2 is not an integer.
        const uint64_t beyond = rest.High == 0 && rest.Low == 0      ? 0
                                : rest.High == 0 && rest.Low <= root ? 1
                                                                     : IntegerBit | 1;
        return Round(false, x.exp_ >> 1, root, beyond);
    }

    // To the nearest integer, ties to even; the integer indefinite (INT64_MIN) and an invalid operation for
    // what does not fit 64 bits, as storing to an integer does.
    friend int64_t RoundToInteger(BasicSoftwareExtended x) {
        if (x.exp_ == ZeroExponent) {
            return 0;
        }
        if (x.exp_ >= 63 || x.exp_ == InfinityOrNaNExponent) {
            if (x.negative_ && x.exp_ == 63 && x.sig_ == IntegerBit) {
                return INT64_MIN;
            }
            extended_detail::Raise(InvalidOperationFault);
            return INT64_MIN;
        }
        const uint32_t shift = x.exp_ < -2 ? 129 : static_cast<uint32_t>(63 - x.exp_);
        bool carry;
        const uint64_t magnitude = extended_detail::RoundShifted<Rounding>({x.sig_, 0}, 64 + shift, carry);
        if (magnitude > (x.negative_ ? IntegerBit : IntegerBit - 1)) {
            extended_detail::Raise(InvalidOperationFault);
            return INT64_MIN;
        }
        return x.negative_ ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    }

    friend bool IsFinite(BasicSoftwareExtended x) { return x.exp_ != InfinityOrNaNExponent; }
    friend bool IsNaN(BasicSoftwareExtended x) {
        return x.exp_ == InfinityOrNaNExponent && x.sig_ != IntegerBit;
    }
    friend BasicSoftwareExtended Abs(BasicSoftwareExtended x) {
        x.negative_ = false;
        return x;
    }

    // (high + low / 2^64) * 2^(exponent - 63), with the top bit of high set, rounded once; the lowest bit of
    // low may stand for anything beyond it that is not zero.
    static BasicSoftwareExtended Round(bool negative, int32_t exponent, uint64_t high, uint64_t low) {
        if (Rounding::Digits == 64 && exponent >= MinExponent && exponent <= MaxExponent) [[likely]] {
            // Without a branch: rounding up or not is as likely as a coin's throw.
            constexpr uint64_t half = IntegerBit;
            const uint64_t tie = low == half ? (Rounding::TiesToEven ? high & 1 : 1) : 0;
            const uint64_t rounded = high + ((low > half ? 1 : 0) | tie);
            if (rounded == 0) [[unlikely]] {
                if (exponent + 1 > MaxExponent) {
                    return Overflow(negative);
                }
                return Make(negative, exponent + 1, IntegerBit);
            }
            return Make(negative, exponent, rounded);
        }
        return RoundSlowly(negative, exponent, high, low);
    }

private:
    // Outside the finite range of exponents, so that ordinary values are told apart by one comparison each.
    static constexpr int32_t ZeroExponent = -0x40000000;
    static constexpr int32_t InfinityOrNaNExponent = 0x40000000;
    static constexpr uint64_t DefaultNaN = IntegerBit | QuietBit; // negative: the x87 unit's indefinite

    static constexpr BasicSoftwareExtended Make(bool negative, int32_t exponent, uint64_t significand) {
        BasicSoftwareExtended x;
        x.sig_ = significand;
        x.exp_ = exponent;
        x.negative_ = negative;
        return x;
    }
    static BasicSoftwareExtended Zero(bool negative) { return Make(negative, ZeroExponent, 0); }
    static BasicSoftwareExtended Infinity(bool negative) {
        return Make(negative, InfinityOrNaNExponent, IntegerBit);
    }
    static BasicSoftwareExtended Invalid() {
        extended_detail::Raise(InvalidOperationFault);
        return Make(true, InfinityOrNaNExponent, DefaultNaN);
    }
    static BasicSoftwareExtended Overflow(bool negative) {
        extended_detail::Raise(OverflowFault);
        return Infinity(negative);
    }

    // Finite and not zero: the significand's top bit is set.
    bool IsOrdinary() const {
        constexpr auto Lowest = static_cast<uint32_t>(ZeroExponent) + 1;
        return static_cast<uint32_t>(exp_) - Lowest < static_cast<uint32_t>(InfinityOrNaNExponent) - Lowest;
    }
    bool IsNaNValue() const { return exp_ == InfinityOrNaNExponent && sig_ != IntegerBit; }
    bool IsInfinity() const { return exp_ == InfinityOrNaNExponent && sig_ == IntegerBit; }

    // As the x87 unit chooses: a signalling NaN is flagged and made quiet; of two NaNs a quiet one before a
    // signalling one, then the larger significand, then the positive one.
    static BasicSoftwareExtended PropagateNaN(BasicSoftwareExtended a, BasicSoftwareExtended b) {
        const bool aNaN = a.IsNaNValue();
        const bool bNaN = b.IsNaNValue();
        const bool aSignalling = aNaN && (a.sig_ & QuietBit) == 0;
        const bool bSignalling = bNaN && (b.sig_ & QuietBit) == 0;
        if (aSignalling || bSignalling) {
            extended_detail::Raise(InvalidOperationFault);
        }
        a.sig_ |= QuietBit;
        b.sig_ |= QuietBit;
        if (aNaN && bNaN) {
            if (aSignalling != bSignalling) {
                return aSignalling ? b : a;
            }
            if (a.sig_ != b.sig_) {
                return a.sig_ > b.sig_ ? a : b;
            }
            return a.negative_ ? b : a;
        }
        return aNaN ? a : b;
    }

    // a + b, with b's sign taken as bNegative.
    static BasicSoftwareExtended Add(BasicSoftwareExtended a, BasicSoftwareExtended b, bool bNegative) {
        if (!a.IsOrdinary() || !b.IsOrdinary()) [[unlikely]] {
            return AddSpecial(a, b, bNegative);
        }
        // The larger magnitude first: it gives the sign, and a difference stays positive. Selected rather
        // than swapped, as either is as likely.
        const bool bLarger = a.exp_ < b.exp_ || (a.exp_ == b.exp_ && a.sig_ < b.sig_);
        const uint64_t largerSig = bLarger ? b.sig_ : a.sig_;
        const uint64_t smallerSig = bLarger ? a.sig_ : b.sig_;
        int32_t exponent = bLarger ? b.exp_ : a.exp_;
        const auto gap = static_cast<uint32_t>(bLarger ? b.exp_ - a.exp_ : a.exp_ - b.exp_);
        const bool negative = bLarger ? bNegative : a.negative_;
        const extended_detail::Wide smaller = extended_detail::ShiftRightJamming(smallerSig, gap);
        if (a.negative_ == bNegative) {
            const uint64_t sum = largerSig + smaller.High;
            // A carry out shifts the sum down by one, its last bit joining the bits beyond.
            const uint64_t carry = sum < largerSig ? 1 : 0;
            const uint64_t low =
                carry != 0 ? (sum << 63) | (smaller.Low >> 1) | (smaller.Low & 1) : smaller.Low;
            return Round(negative, exponent + static_cast<int32_t>(carry), (sum >> carry) | (carry << 63),
                         low);
        }
        // Two bits or more apart, the difference loses at most one bit of the larger; closer, no bit of the
        // smaller was shifted out, so the difference is exact and may be shifted any distance.
        extended_detail::Wide difference = extended_detail::Subtract({largerSig, 0}, smaller);
        if (difference.High == 0 && difference.Low == 0) {
            return Zero(false);
        }
        if (difference.High == 0) {
            difference = {difference.Low, 0};
            exponent -= 64;
        }
        const int shift = std::countl_zero(difference.High);
        if (shift != 0) {
            difference = {(difference.High << shift) | (difference.Low >> (64 - shift)),
                          difference.Low << shift};
            exponent -= shift;
        }
        return Round(negative, exponent, difference.High, difference.Low);
    }

    static BasicSoftwareExtended AddSpecial(BasicSoftwareExtended a, BasicSoftwareExtended b, bool bNegative);
    static BasicSoftwareExtended MultiplySpecial(BasicSoftwareExtended a, BasicSoftwareExtended b,
                                                 bool negative);
    static BasicSoftwareExtended DivideSpecial(BasicSoftwareExtended a, BasicSoftwareExtended b,
                                               bool negative);
    static BasicSoftwareExtended SqrtSpecial(BasicSoftwareExtended x);
    static BasicSoftwareExtended RoundSlowly(bool negative, int32_t exponent, uint64_t high, uint64_t low);
    static uint64_t IntegerSqrt(extended_detail::Wide radicand, extended_detail::Wide& rest);
    static int Compare(BasicSoftwareExtended a, BasicSoftwareExtended b);
    uint64_t SpecialDoubleBits() const;

    uint64_t sig_; // with the top bit set for every finite value but zero; the integer bit of inf and NaN
    int32_t exp_;  // value = sig_ * 2^(exp_ - 63); below MinExponent for a subnormal
    bool negative_;
};

template <typename Rounding>
BasicSoftwareExtended<Rounding> BasicSoftwareExtended<Rounding>::AddSpecial(BasicSoftwareExtended a,
                                                                            BasicSoftwareExtended b,
                                                                            bool bNegative) {
    if (a.IsNaNValue() || b.IsNaNValue()) {
        return PropagateNaN(a, b); // a NaN keeps its own sign, also when subtracted
    }
    if (a.IsInfinity()) {
        return b.IsInfinity() && a.negative_ != bNegative ? Invalid() : a;
    }
    if (b.IsInfinity()) {
        return Infinity(bNegative);
    }
    if (b.exp_ == ZeroExponent) {
        // -0 + -0 is -0; every other sum of zeros +0.
        return a.exp_ == ZeroExponent ? Zero(a.negative_ && bNegative) : a;
    }
    return Make(bNegative, b.exp_, b.sig_);
}

template <typename Rounding>
BasicSoftwareExtended<Rounding> BasicSoftwareExtended<Rounding>::MultiplySpecial(BasicSoftwareExtended a,
                                                                                 BasicSoftwareExtended b,
                                                                                 bool negative) {
    if (a.IsNaNValue() || b.IsNaNValue()) {
        return PropagateNaN(a, b);
    }
    if (a.IsInfinity() || b.IsInfinity()) {
        return a.exp_ == ZeroExponent || b.exp_ == ZeroExponent ? Invalid() : Infinity(negative);
    }
    return Zero(negative);
}

template <typename Rounding>
BasicSoftwareExtended<Rounding> BasicSoftwareExtended<Rounding>::DivideSpecial(BasicSoftwareExtended a,
                                                                               BasicSoftwareExtended b,
                                                                               bool negative) {
    if (a.IsNaNValue() || b.IsNaNValue()) {
        return PropagateNaN(a, b);
    }
    if (a.IsInfinity()) {
        return b.IsInfinity() ? Invalid() : Infinity(negative);
    }
    if (b.IsInfinity()) {
        return Zero(negative);
    }
    if (b.exp_ == ZeroExponent) {
        if (a.exp_ == ZeroExponent) {
            return Invalid();
        }
        extended_detail::Raise(DivisionByZeroFault);
        return Infinity(negative);
    }
    return Zero(negative);
}

template <typename Rounding>
BasicSoftwareExtended<Rounding> BasicSoftwareExtended<Rounding>::SqrtSpecial(BasicSoftwareExtended x) {
    if (x.IsNaNValue()) {
        return PropagateNaN(x, x);
    }
    if (x.exp_ == ZeroExponent || !x.negative_) {
        return x; // -0, +0 and +inf are their own roots
    }
    return Invalid();
}

template <typename Rounding>
BasicSoftwareExtended<Rounding> BasicSoftwareExtended<Rounding>::RoundSlowly(bool negative, int32_t exponent,
                                                                             uint64_t high, uint64_t low) {
    // The wide value (high, low) is high * 2^64 + low, worth 2^(exponent - 127) a unit; the result keeps its
    // bits above `below`.
    constexpr uint32_t Dropped = 128 - Rounding::Digits;
    uint32_t below = Dropped;
    if (exponent > MaxExponent) {
        return Overflow(negative);
    }
    if (exponent < MinExponent) {
        if (!Rounding::Subnormals) {
            return Zero(negative);
        }
        // Below the normal range the last bit stays where the smallest normal value has it.
        const int64_t missing = int64_t{MinExponent} - exponent;
        below += static_cast<uint32_t>(missing > 200 ? 200 : missing);
        exponent = MinExponent;
    }
    bool carry;
    const uint64_t kept = extended_detail::RoundShifted<Rounding>({high, low}, below, carry);
    if (carry) {
        if (exponent + 1 > MaxExponent) {
            return Overflow(negative);
        }
        return Make(negative, exponent + 1, IntegerBit);
    }
    if (kept == 0) {
        return Zero(negative);
    }
    // kept is worth 2^(exponent - 127 + Dropped) a unit, exponent now being where its last bit lies; its top
    // bit moves to bit 63.
    const int shift = std::countl_zero(kept);
    const int32_t resultExponent = exponent + static_cast<int32_t>(Dropped) - 64 - shift;
    if (resultExponent > MaxExponent) {
        return Overflow(negative);
    }
    return Make(negative, resultExponent, kept << shift);
}

// floor(sqrt(radicand)) for a radicand of at least 2^126, and what is left of it: radicand - root^2.
template <typename Rounding>
uint64_t BasicSoftwareExtended<Rounding>::IntegerSqrt(extended_detail::Wide radicand,
                                                      extended_detail::Wide& rest) {
    using extended_detail::Less;
    using extended_detail::Multiply;
    using extended_detail::Subtract;
    using extended_detail::Wide;
    constexpr double TwoTo32 = 4294967296.0;
    constexpr double TwoTo64 = 18446744073709551616.0;
    const auto approximate = [](Wide w) {
        return static_cast<double>(w.High) * TwoTo64 + static_cast<double>(w.Low);
    };
    // A double's square root of the upper half is within about 2^11 of the root; one correction from the
    // residual, worked in doubles, brings it within one or two; the last steps are exact.
    const double estimate = std::sqrt(static_cast<double>(radicand.High)) * TwoTo32;
    uint64_t root = estimate >= TwoTo64 ? UINT64_MAX : static_cast<uint64_t>(estimate);
    Wide square = Multiply(root, root);
    const double twiceRoot = 2.0 * static_cast<double>(root);
    if (Less(radicand, square)) {
        root -= static_cast<uint64_t>(approximate(Subtract(square, radicand)) / twiceRoot);
    } else {
        const auto step = static_cast<uint64_t>(approximate(Subtract(radicand, square)) / twiceRoot);
        root = step > UINT64_MAX - root ? UINT64_MAX : root + step;
    }
    square = Multiply(root, root);
    // (r - 1)^2 = r^2 - (2r - 1) and (r + 1)^2 = r^2 + (2r + 1).
    while (Less(radicand, square)) {
        square = Subtract(square, {root >> 63, (root << 1) - 1});
        --root;
    }
    rest = Subtract(radicand, square);
    while (root != UINT64_MAX && !Less(rest, {root >> 63, (root << 1) + 1})) {
        rest = Subtract(rest, {root >> 63, (root << 1) + 1});
        ++root;
    }
    return root;
}

// -1, 0 or 1 as a is below, equal to or above b; 2 when either is a NaN. Only a signalling NaN is flagged.
template <typename Rounding>
int BasicSoftwareExtended<Rounding>::Compare(BasicSoftwareExtended a, BasicSoftwareExtended b) {
    if (a.IsNaNValue() || b.IsNaNValue()) {
        if ((a.IsNaNValue() && (a.sig_ & QuietBit) == 0) || (b.IsNaNValue() && (b.sig_ & QuietBit) == 0)) {
            extended_detail::Raise(InvalidOperationFault);
        }
        return 2;
    }
    if (a.exp_ == ZeroExponent && b.exp_ == ZeroExponent) {
        return 0;
    }
    if (a.negative_ != b.negative_) {
        return a.negative_ ? -1 : 1;
    }
    // Zero has the lowest exponent of all, infinity the highest.
    int magnitude = 0;
    if (a.exp_ != b.exp_) {
        magnitude = a.exp_ < b.exp_ ? -1 : 1;
    } else if (a.sig_ != b.sig_) {
        magnitude = a.sig_ < b.sig_ ? -1 : 1;
    }
    return a.negative_ ? -magnitude : magnitude;
}

// The double's bits but the sign, for zeros, infinities, NaNs and values beyond the double's normal range.
template <typename Rounding> uint64_t BasicSoftwareExtended<Rounding>::SpecialDoubleBits() const {
    constexpr uint64_t InfinityBits = uint64_t{0x7FF} << 52;
    if (exp_ == ZeroExponent) {
        return 0;
    }
    if (exp_ == InfinityOrNaNExponent) {
        if (sig_ == IntegerBit) {
            return InfinityBits;
        }
        if ((sig_ & QuietBit) == 0) {
            extended_detail::Raise(InvalidOperationFault);
        }
        return InfinityBits | (uint64_t{1} << 51) | ((sig_ >> 11) & ((uint64_t{1} << 52) - 1));
    }
    if (exp_ > 1023) {
        extended_detail::Raise(OverflowFault);
        return InfinityBits;
    }
    // A subnormal double, or zero: the last bit is worth 2^-1074. Rounding up to 2^52 gives the smallest
    // normal double, whose bits these are too.
    const int64_t missing = int64_t{-1022} - exp_;
    bool carry;
    return extended_detail::RoundShifted<Rounding>(
        {sig_, 0}, 64 + 11 + static_cast<uint32_t>(missing > 100 ? 100 : missing), carry);
}

// The type the core uses where long double is something else.
using SoftwareExtended = BasicSoftwareExtended<X87Rounding>;

inline int SoftwareRaisedFaults() {
    return extended_detail::softwareFaults;
}

inline void ClearSoftwareFaults(int faults) {
    extended_detail::softwareFaults &= ~faults;
}

} // namespace nebulor
