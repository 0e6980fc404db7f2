/*
 * Rounds digits * 10^exponent to the nearest extended value using an exact natural number of any
 * size. The digits are packed into the natural nine at a time. A non-negative exponent multiplies
 * by powers of ten, while a negative one is handled by long division by 5^t after scaling by a
 * power of two. Either way, the top 128 bits, a sticky bit for anything below them and the power
 * of two of the leading bit go to SoftwareExtended::Round. Only the flags that rounding newly
 * raises are cleared, and a result beyond the range gives empty.
 */
#include "simulation/DecimalToExtended.h"

#include "simulation/SoftwareExtended.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace nebulor {

namespace {

// A natural number of any size: 32-bit limbs, the least significant first, none of zero at the top.
class Natural {
public:
    // Zero is the empty vector, because Trim and MultiplyAdd never leave a zero limb at the top.
    bool IsZero() const { return limbs_.empty(); }

    // this * factor + addend.
    void MultiplyAdd(uint32_t factor, uint32_t addend) {
        // Starting the carry at addend adds it in the same pass; on an empty number the loop does
        // nothing and a non-zero addend becomes the only limb, e.g. 0 * 10 + 7 gives {7}.
        uint64_t carry = addend;
        for (uint32_t& limb : limbs_) {
            const uint64_t product = uint64_t{limb} * factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<uint32_t>(carry));
        }
    }

    // Multiplies by base^exponent, taking largestPower = base^baseDigitsInLargest in whole chunks
    // first: for base 10 and exponent 20, two multiplications by 10^9 and then two by 10.
    void MultiplyByPower(uint32_t base, uint32_t largestPower, int baseDigitsInLargest, int64_t exponent) {
        for (; exponent >= baseDigitsInLargest; exponent -= baseDigitsInLargest) {
            MultiplyAdd(largestPower, 0);
        }
        for (; exponent > 0; --exponent) {
            MultiplyAdd(base, 0);
        }
    }

    void ShiftLeft(int64_t bits) {
        if (IsZero() || bits == 0) {
            return;
        }
        const auto whole = static_cast<std::size_t>(bits / 32);
        const auto part = static_cast<int>(bits % 32);
        // Skipped for part 0, where limb >> 32 would be undefined for a 32-bit value; whole limbs
        // of zeros then go in at the bottom, e.g. 40 bits is 8 bits here and one limb below.
        if (part != 0) {
            uint32_t carry = 0;
            for (uint32_t& limb : limbs_) {
                const uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        limbs_.insert(limbs_.begin(), whole, 0);
    }

    void ShiftRightOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const uint32_t above = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
            // Each limb takes the lowest bit of the limb above it into its top bit.
            limbs_[i] = (limbs_[i] >> 1) | (above << 31);
        }
        Trim();
    }

    int64_t BitLength() const {
        if (IsZero()) {
            return 0;
        }
        // E.g. limbs {5}: 32 - 29 leading zeros = 3 bits.
        return static_cast<int64_t>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
    }

    // 32 bits from bit `from` up; bits below 0 and above the top are 0.
    uint32_t BitsAt(int64_t from) const {
        const auto limb = [&](int64_t index) -> uint64_t {
            return index >= 0 && index < static_cast<int64_t>(limbs_.size())
                       ? limbs_[static_cast<std::size_t>(index)]
                       : 0;
        };
        // Floor division for negative positions: from -5 gives index -1 and offset 27, so bits
        // below 0 come from a missing limb and read 0.
        const int64_t index = from >= 0 ? from / 32 : -((-from + 31) / 32);
        const auto offset = static_cast<int>(from - index * 32);
        const uint64_t both = limb(index) | (limb(index + 1) << 32);
        return static_cast<uint32_t>(both >> offset);
    }

    // Whether any bit below `position` is set.
    bool AnyBelow(int64_t position) const {
        for (int64_t index = 0; index * 32 < position && index < static_cast<int64_t>(limbs_.size());
             ++index) {
            const uint32_t limb = limbs_[static_cast<std::size_t>(index)];
            const int64_t bits = std::min<int64_t>(32, position - index * 32);
            if ((bits == 32 ? limb : limb & ((uint32_t{1} << bits) - 1)) != 0) {
                return true;
            }
        }
        return false;
    }

    // Relies on trimmed limbs: more limbs means larger, and equal counts compare from the top limb
    // down.
    friend bool operator<(const Natural& a, const Natural& b) {
        if (a.limbs_.size() != b.limbs_.size()) {
            return a.limbs_.size() < b.limbs_.size();
        }
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i];
            }
        }
        return false;
    }

    // this - other, for other not above this.
    void Subtract(const Natural& other) {
        int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const int64_t difference =
                int64_t{limbs_[i]} - (i < other.limbs_.size() ? int64_t{other.limbs_[i]} : 0) - borrow;
            borrow = difference < 0 ? 1 : 0;
            // A borrow adds 2^32 back, so the stored limb is the difference modulo 2^32.
            limbs_[i] = static_cast<uint32_t>(difference + (borrow << 32));
        }
        Trim();
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    std::vector<uint32_t> limbs_;
};

uint64_t Bits64At(const Natural& n, int64_t from) {
    return uint64_t{n.BitsAt(from)} | (uint64_t{n.BitsAt(from + 32)} << 32);
}

} // namespace

std::optional<Extended> DecimalToExtended(bool negative, std::string_view digits, int64_t exponent) {
    Natural value;
    // Nine digits always fit 32 bits (at most 999,999,999); a shorter last chunk scales by 10 to
    // its own length, e.g. "1234567891" gives 123456789, then * 10 + 1.
    for (std::size_t at = 0; at < digits.size(); at += 9) {
        const std::string_view chunk = digits.substr(at, 9);
        uint32_t chunkValue = 0;
        uint32_t scale = 1;
        for (const char digit : chunk) {
            chunkValue = chunkValue * 10 + static_cast<uint32_t>(digit - '0');
            scale *= 10;
        }
        value.MultiplyAdd(scale, chunkValue);
    }
    // The value as (high + low / 2^64) * 2^(top - 63): its top 128 bits, and whether any below them are set.
    uint64_t high;
    uint64_t low;
    bool beyond;
    int64_t top;
    if (exponent >= 0) {
        value.MultiplyByPower(10, 1'000'000'000, 9, exponent);
        const int64_t length = value.BitLength();
        // The leading bit lands at bit 63 of high; for a short value length - 128 is negative and
        // the missing bits read as 0.
        high = Bits64At(value, length - 64);
        low = Bits64At(value, length - 128);
        beyond = value.AnyBelow(length - 128);
        top = length - 1;
    } else {
        // value / 10^t = (value * 2^shift / 5^t) * 2^(-shift - t); the shift makes the quotient 66 or 67 bits
        // long, and the remainder tells whether anything lies beyond them.
        const int64_t t = -exponent;
        Natural divisor;
        divisor.MultiplyAdd(1, 1);
        // 1,220,703,125 is 5^13, the largest power of 5 that fits 32 bits.
        divisor.MultiplyByPower(5, 1'220'703'125, 13, t);
        // After the shift, value has 66 more bits than the divisor, so their quotient lies in
        // [2^65, 2^67). A negative shift moves the divisor instead, which gives the same ratio
        // without losing any bits of value.
        const int64_t shift = 66 + divisor.BitLength() - value.BitLength();
        if (shift >= 0) {
            value.ShiftLeft(shift);
        } else {
            divisor.ShiftLeft(-shift);
        }
        // Aligns the divisor with quotient bit 66; each pass of the restoring division below
        // subtracts where it fits and then halves it.
        divisor.ShiftLeft(66);
        uint64_t quotientHigh = 0; // bits 64..66
        uint64_t quotientLow = 0;
        for (int bit = 66; bit >= 0; --bit) {
            if (!(value < divisor)) {
                value.Subtract(divisor);
                if (bit >= 64) {
                    quotientHigh |= uint64_t{1} << (bit - 64);
                } else {
                    quotientLow |= uint64_t{1} << bit;
                }
            }
            divisor.ShiftRightOne();
        }
        // E.g. quotientHigh 0b10 gives length 66 and excess 2, so high keeps the leading bit at 63
        // and low takes the remaining bits.
        const int length = 64 + std::bit_width(quotientHigh);
        const int excess = length - 64; // 2 or 3
        high = (quotientHigh << (64 - excess)) | (quotientLow >> excess);
        low = quotientLow << (64 - excess);
        // A non-zero remainder means the true quotient lies beyond the 67 bits.
        beyond = !value.IsZero();
        // The quotient's leading bit stands at length - 1, scaled back by 2^(-shift - t).
        top = length - 1 - shift - t;
    }
    // Checked first, so top fits the int32_t that Round takes.
    if (top > SoftwareExtended::MaxExponent) {
        return std::nullopt;
    }
    // The rounding is the software type's own, flags aside: a value beyond the range is no fault here.
    const int faultsBefore = SoftwareRaisedFaults();
    const SoftwareExtended rounded = SoftwareExtended::Round(
        negative, static_cast<int32_t>(std::max<int64_t>(top, -100'000)), high, low | (beyond ? 1 : 0));
    // Only flags that were not set before the call are cleared, so flags the caller already had
    // stay.
    ClearSoftwareFaults(AllExtendedFaults & ~faultsBefore);
    if (!IsFinite(rounded)) {
        return std::nullopt;
    }
    return ExtendedFromBits(rounded.Bits());
}

} // namespace nebulor
