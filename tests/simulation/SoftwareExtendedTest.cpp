// The software extended type against the x87 unit itself: every operation the core uses, on random and
// adversarial operands, result bits and raised faults alike. Where the processor has no x87 unit, the same
// stream of cases must give the digest that the x87 unit's own results give.
//
// NEBULOR_EXTENDED_CASES sets the number of cases per operation (default 1,000,000).

#include "simulation/SoftwareExtended.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#define NEBULOR_TEST_HAS_X87 1
#endif

namespace nebulor {
namespace {

enum class Operation {
    Add,
    Subtract,
    Multiply,
    Divide,
    Sqrt,
    FromDouble,
    ToDouble,
    RoundToInteger,
    Compare,
    // As the step stores its values: doubles in, an extended operation, rounded once to double.
    StoredSum,
    StoredProduct,
    StoredQuotient,
    StoredDistance,
};

// clang-format off
constexpr struct {
    Operation operation;
    const char* name;
} Operations[] = {
    {Operation::Add, "add"},                   {Operation::Subtract, "subtract"},
    {Operation::Multiply, "multiply"},         {Operation::Divide, "divide"},
    {Operation::Sqrt, "sqrt"},                 {Operation::FromDouble, "from double"},
    {Operation::ToDouble, "to double"},        {Operation::RoundToInteger, "round to integer"},
    {Operation::Compare, "compare"},           {Operation::StoredSum, "stored sum"},
    {Operation::StoredProduct, "stored product"}, {Operation::StoredQuotient, "stored quotient"},
    {Operation::StoredDistance, "stored distance"},
};
// clang-format on

struct Case {
    ExtendedBits a{};
    ExtendedBits b{};
    double x = 0.0;
    double y = 0.0;
};

// What an operation gave: its bits, however many of the words it needs, and the faults it raised.
struct Outcome {
    uint64_t first = 0;
    uint64_t second = 0;
    int faults = 0;
    bool operator==(const Outcome&) const = default;
};

// Operands drawn from a fixed stream (splitmix64), the same on every processor: no expression draws twice,
// as the order in which a call's arguments are worked out differs between compilers and processors.
class Operands {
public:
    explicit Operands(uint64_t seed) : state_(seed) {}

    uint64_t Bits() {
        uint64_t z = state_ += 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 .. n-1.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(extended_detail::Multiply(Bits(), n).High); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    int32_t Between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
    }

    // With the top bit set: random, sparse, dense, or next to a power of two.
    uint64_t Significand() {
        constexpr uint64_t top = uint64_t{1} << 63;
        switch (Below(6)) {
        case 0: {
            uint64_t s = top;
            for (uint32_t n = Below(4); n > 0; --n) {
                s |= uint64_t{1} << Below(63);
            }
            return s;
        }
        case 1: {
            uint64_t s = ~uint64_t{0};
            for (uint32_t n = Below(4); n > 0; --n) {
                s &= ~(uint64_t{1} << Below(63));
            }
            return s;
        }
        case 2:
            return OneIn(2) ? top + Below(4) : ~uint64_t{0} - Below(4);
        case 3: {
            // A double's significand, and what lies just beside it.
            const uint64_t upper = (Bits() | top) & ~uint64_t{0x7FF};
            return upper | (OneIn(2) ? 0 : Below(3) == 0 ? 0x400 : Below(0x800));
        }
        default:
            return Bits() | top;
        }
    }

    // A finite, non-zero value with the given unbiased exponent; below the normal range it is the subnormal
    // nearest below.
    ExtendedBits Finite(int32_t exponent) {
        const bool negative = OneIn(2);
        return Encode(negative, exponent, Significand());
    }

    // One of the targets, give or take up to `spread`.
    template <std::size_t N> int32_t About(const int32_t (&targets)[N], int32_t spread) {
        const int32_t target = targets[Below(N)];
        return target + Between(-spread, spread);
    }

    // Canonical, as arithmetic leaves it: a significand without its top bit is moved up first.
    static ExtendedBits Encode(bool negative, int32_t exponent, uint64_t significand) {
        const auto sign = static_cast<uint16_t>(negative ? 0x8000 : 0);
        if (significand == 0) {
            return {sign, 0};
        }
        exponent -= std::countl_zero(significand);
        significand <<= std::countl_zero(significand);
        if (exponent > 16383) {
            return {static_cast<uint16_t>(sign | 0x7FFF), uint64_t{1} << 63};
        }
        if (exponent >= -16382) {
            return {static_cast<uint16_t>(sign | (exponent + 16383)), significand};
        }
        const int32_t shift = -16382 - exponent;
        return {sign, shift >= 64 ? 0 : significand >> shift};
    }

    // Any value: mostly finite over the whole range, its ends and the subnormals more often than chance
    // would have it, and zeros, infinities and NaNs of both kinds.
    ExtendedBits Any() {
        switch (Below(16)) {
        case 0:
            return {static_cast<uint16_t>(OneIn(2) ? 0x8000 : 0), 0};
        case 1:
            return {static_cast<uint16_t>(OneIn(2) ? 0xFFFF : 0x7FFF), uint64_t{1} << 63};
        case 2: {
            const uint64_t payload = Bits() & ((uint64_t{1} << 62) - 1);
            const uint64_t quiet = OneIn(2) ? uint64_t{1} << 62 : 0;
            return {static_cast<uint16_t>(OneIn(2) ? 0xFFFF : 0x7FFF),
                    (uint64_t{1} << 63) | quiet | (payload == 0 && quiet == 0 ? 1 : payload)};
        }
        case 3:
            return Finite(Between(-16445, -16382));
        case 4:
            return Finite(Between(16340, 16383));
        case 5:
            return Finite(Between(-16382, -16340));
        case 6:
        case 7:
            return Finite(Between(-16445, 16383));
        default:
            return Finite(Between(-80, 80));
        }
    }

    // A double of any kind, normal ones in a moderate range most often.
    double AnyDouble() {
        const uint64_t sign = OneIn(2) ? uint64_t{1} << 63 : 0;
        uint64_t exponent;
        switch (Below(8)) {
        case 0:
            exponent = 0;
            break;
        case 1:
            exponent = 0x7FF;
            break;
        case 2:
            exponent = Below(0x800);
            break;
        default:
            exponent = 1023 + Between(-60, 60);
        }
        const uint64_t fraction = (Significand() >> 11) & ((uint64_t{1} << 52) - 1);
        return std::bit_cast<double>(sign | (exponent << 52) | fraction);
    }

    // A normal double with an exponent about the given one.
    double DoubleNear(int32_t exponent) {
        const uint64_t sign = OneIn(2) ? uint64_t{1} << 63 : 0;
        const auto biased = static_cast<uint64_t>(std::max(1, std::min(2046, exponent + 1023)));
        return std::bit_cast<double>(sign | (biased << 52) |
                                     ((Significand() >> 11) & ((uint64_t{1} << 52) - 1)));
    }

private:
    uint64_t state_;
};

int32_t ExponentOf(ExtendedBits bits) {
    return (bits.SignExponent & 0x7FFF) - 16383;
}

// The top 64 bits of a wide value, with the top one set, and the exponent change that moved them there.
uint64_t TopBits(extended_detail::Wide w, int32_t& exponentShift) {
    if (w.High == 0) {
        exponentShift = -64;
        w = {w.Low, 0};
    } else {
        exponentShift = 0;
    }
    const int shift = std::countl_zero(w.High);
    exponentShift -= shift;
    return shift == 0 ? w.High : (w.High << shift) | (w.Low >> (64 - shift));
}

// A few units of the last place up or down.
uint64_t Nudge(Operands& o, uint64_t significand) {
    const auto step = static_cast<int64_t>(o.Below(5)) - 2;
    const uint64_t nudged = significand + static_cast<uint64_t>(step);
    return nudged >> 63 != 0 ? nudged : significand;
}

Case Generate(Operation operation, Operands& o) {
    Case c;
    switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
        if (o.OneIn(4)) {
            c.a = o.Any();
            c.b = o.OneIn(4) ? ExtendedBits{static_cast<uint16_t>(c.a.SignExponent ^ (o.Below(2) << 15)),
                                            c.a.Significand}
                             : o.Any();
            break;
        }
        {
            // Exponents a given gap apart (the gaps about 64 and 128 most of all), and significands close to
            // each other, so that differences cancel.
            c.a = o.Finite(o.OneIn(4) ? o.Between(-16445, 16383) : o.Between(-100, 100));
            static constexpr int32_t Gaps[] = {0,  1,  2,  3,  11, 12, 52,  53,  54,
                                               62, 63, 64, 65, 66, 67, 127, 128, 129};
            const int32_t gap = o.OneIn(2) ? Gaps[o.Below(std::size(Gaps))] : o.Between(0, 200);
            uint64_t significand = o.Significand();
            if (o.OneIn(3)) {
                significand = Nudge(o, c.a.Significand);
            }
            int32_t exponent = ExponentOf(c.a) - gap;
            if ((c.a.SignExponent & 0x7FFF) == 0) {
                exponent = -16382 - gap;
            }
            c.b = Operands::Encode(o.OneIn(2), exponent, significand);
            if (o.OneIn(2)) {
                std::swap(c.a, c.b);
            }
        }
        break;
    case Operation::Multiply:
    case Operation::Divide: {
        if (o.OneIn(4)) {
            c.a = o.Any();
            c.b = o.OneIn(4) ? ExtendedBits{static_cast<uint16_t>(c.a.SignExponent ^ (o.Below(2) << 15)),
                                            c.a.Significand}
                             : o.Any();
            break;
        }
        // Products and quotients about the normal range's ends, among the subnormals and beyond both ends.
        static constexpr int32_t Targets[] = {0,      16383,  16384,  -16382, -16383,
                                              -16420, -16445, -16446, -16500};
        const int32_t target = o.OneIn(2) ? o.About(Targets, 2) : o.Between(-16500, 16400);
        const int32_t first = o.Between(-16445, 16383);
        int32_t second = operation == Operation::Multiply ? target - first : first - target;
        second = std::max(-16445, std::min(16383, second));
        uint64_t a = o.Significand();
        uint64_t b = o.Significand();
        if (o.OneIn(2)) {
            // Near a tie: a * b, or a / b, about halfway between two neighbours.
            const uint64_t halfway = o.Significand();
            int32_t shift;
            if (operation == Operation::Multiply) {
                // b = (halfway + 1/2) * 2^64 / a, within a unit.
                uint64_t remainder;
                const uint64_t high = halfway >> 1;
                const uint64_t low = (halfway << 63) | (uint64_t{1} << 62);
                b = high < a ? extended_detail::Divide(high, low, a, remainder) : b;
                b = b >> 63 != 0 ? Nudge(o, b) : o.Significand();
            } else {
                // a = b * (halfway + 1/2), within a unit.
                extended_detail::Wide product = extended_detail::Multiply(b, halfway);
                product.Low += b >> 1;
                product.High += product.Low < (b >> 1) ? 1 : 0;
                a = Nudge(o, TopBits(product, shift));
            }
        }
        c.a = Operands::Encode(o.OneIn(2), first, a);
        c.b = Operands::Encode(o.OneIn(2), second, b);
        break;
    }
    case Operation::Sqrt: {
        if (o.OneIn(4)) {
            c.a = o.Any();
            break;
        }
        const int32_t exponent = o.OneIn(3) ? o.Between(-16445, 16383) : o.Between(-70, 70);
        uint64_t significand = o.Significand();
        if (!o.OneIn(3)) {
            // A square, or a square's neighbour halfway to the next: r^2 or r^2 + r, a few units off.
            const uint64_t root = o.Significand();
            extended_detail::Wide square = extended_detail::Multiply(root, root);
            if (o.OneIn(2)) {
                square.Low += root;
                square.High += square.Low < root ? 1 : 0;
            }
            int32_t shift;
            significand = Nudge(o, TopBits(square, shift));
        }
        c.a = Operands::Encode(o.OneIn(8), exponent, significand);
        break;
    }
    case Operation::FromDouble:
        c.x = o.AnyDouble();
        break;
    case Operation::ToDouble: {
        if (o.OneIn(4)) {
            c.a = o.Any();
            break;
        }
        // About the double's subnormals, its normal range's ends and beyond, and in between; the bits a
        // double cannot hold at, or about, exactly half of its last place.
        static constexpr int32_t Targets[] = {-1022, -1023, -1040, -1074, -1075, -1076, 1023, 1024, 0};
        const int32_t exponent = o.About(Targets, 3);
        const int32_t kept = exponent >= -1022 ? 53 : std::max(0, 53 - (-1022 - exponent));
        uint64_t significand = o.Significand();
        if (kept < 64 && !o.OneIn(4)) {
            const uint64_t half = kept == 0 ? 0 : uint64_t{1} << (63 - kept);
            const uint64_t mask = kept == 0 ? ~uint64_t{0} : (uint64_t{1} << (64 - kept)) - 1;
            if (kept > 0) {
                significand = (significand & ~mask) | half;
                significand = Nudge(o, significand);
            }
        }
        c.a = Operands::Encode(o.OneIn(2), exponent, significand);
        break;
    }
    case Operation::RoundToInteger: {
        if (o.OneIn(4)) {
            c.a = o.Any();
            break;
        }
        const int32_t exponent = o.Between(-3, 64);
        uint64_t significand = o.Significand();
        const int32_t fractionBits = 63 - exponent;
        if (fractionBits > 0 && fractionBits < 64 && o.OneIn(2)) {
            // Exactly or about halfway between two integers.
            const uint64_t mask = (uint64_t{1} << fractionBits) - 1;
            significand = Nudge(o, (significand & ~mask) | (uint64_t{1} << (fractionBits - 1)));
        }
        c.a = Operands::Encode(o.OneIn(2), exponent, significand);
        break;
    }
    case Operation::Compare:
        c.a = o.Any();
        c.b = o.OneIn(3)   ? c.a
              : o.OneIn(2) ? o.Any()
                           : ExtendedBits{c.a.SignExponent, Nudge(o, c.a.Significand)};
        if (o.OneIn(8)) {
            c.b.SignExponent ^= 0x8000;
        }
        break;
    case Operation::StoredSum:
    case Operation::StoredProduct:
    case Operation::StoredQuotient:
    case Operation::StoredDistance: {
        if (o.OneIn(8)) {
            c.x = o.AnyDouble();
            c.y = o.AnyDouble();
            break;
        }
        // A sum whose extended value falls on or about a double's halfway point: the second operand some 53
        // to 75 places below the first. Products and quotients of doubles about the double's ends.
        const int32_t exponent = o.OneIn(4) ? o.Between(-1074, 1023) : o.Between(-40, 40);
        c.x = o.DoubleNear(exponent);
        if (operation == Operation::StoredSum || operation == Operation::StoredDistance) {
            c.y = o.DoubleNear(exponent - (o.OneIn(2) ? o.Between(50, 76) : o.Between(0, 60)));
        } else {
            static constexpr int32_t Targets[] = {0, 1023, 1024, -1022, -1023, -1050, -1074, -1075};
            const int32_t target = o.About(Targets, 2);
            c.y = o.DoubleNear(operation == Operation::StoredProduct ? target - exponent : exponent - target);
        }
        break;
    }
    }
    return c;
}

Outcome OfBits(ExtendedBits bits, int faults) {
    return {bits.Significand, bits.SignExponent, faults};
}

Outcome OfDouble(double value, int faults) {
    return {std::bit_cast<uint64_t>(value), 0, faults};
}

int OrderOf(bool less, bool equal, bool greater) {
    return less ? -1 : equal ? 0 : greater ? 1 : 2;
}

constexpr int AllFaults = InvalidOperationFault | DivisionByZeroFault | OverflowFault;

// The operation on the software type T, from clear flags.
template <typename T> Outcome Software(Operation operation, const Case& c) {
    ClearSoftwareFaults(AllFaults);
    const T a = T::FromBits(c.a);
    const T b = T::FromBits(c.b);
    const auto faults = [] { return SoftwareRaisedFaults(); };
    switch (operation) {
    case Operation::Add: {
        const T r = a + b;
        return OfBits(r.Bits(), faults());
    }
    case Operation::Subtract: {
        const T r = a - b;
        return OfBits(r.Bits(), faults());
    }
    case Operation::Multiply: {
        const T r = a * b;
        return OfBits(r.Bits(), faults());
    }
    case Operation::Divide: {
        const T r = a / b;
        return OfBits(r.Bits(), faults());
    }
    case Operation::Sqrt: {
        const T r = Sqrt(a);
        return OfBits(r.Bits(), faults());
    }
    case Operation::FromDouble: {
        const T r = c.x;
        return OfBits(r.Bits(), faults());
    }
    case Operation::ToDouble: {
        const double r = static_cast<double>(a);
        return OfDouble(r, faults());
    }
    case Operation::RoundToInteger: {
        const int64_t r = RoundToInteger(a);
        return {static_cast<uint64_t>(r), 0, faults()};
    }
    case Operation::Compare:
        return {static_cast<uint64_t>(OrderOf(a<b, a == b, a> b)),
                static_cast<uint64_t>(OrderOf(a <= b && !(a == b), a >= b && a <= b, a >= b && !(a == b))),
                faults()};
    case Operation::StoredSum: {
        const double r = static_cast<double>(T(c.x) + c.y);
        return OfDouble(r, faults());
    }
    case Operation::StoredProduct: {
        const double r = static_cast<double>(T(c.x) * c.y);
        return OfDouble(r, faults());
    }
    case Operation::StoredQuotient: {
        const double r = static_cast<double>(T(c.x) / c.y);
        return OfDouble(r, faults());
    }
    case Operation::StoredDistance: {
        const T x = c.x;
        const T y = c.y;
        const double r = static_cast<double>(Sqrt(x * x + y * y));
        return OfDouble(r, faults());
    }
    }
    return {};
}

#if NEBULOR_TEST_HAS_X87

std::string Describe(const Case& c, const Outcome& software, const Outcome& hardware) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "a = %04x:%016llx, b = %04x:%016llx, x = %a, y = %a: software %016llx %016llx faults %d, "
                  "hardware %016llx %016llx faults %d",
                  c.a.SignExponent, static_cast<unsigned long long>(c.a.Significand), c.b.SignExponent,
                  static_cast<unsigned long long>(c.b.Significand), c.x, c.y,
                  static_cast<unsigned long long>(software.first),
                  static_cast<unsigned long long>(software.second), software.faults,
                  static_cast<unsigned long long>(hardware.first),
                  static_cast<unsigned long long>(hardware.second), hardware.faults);
    return text;
}

uint64_t CasesPerOperation() {
    const char* configured = std::getenv("NEBULOR_EXTENDED_CASES");
    return configured != nullptr ? std::strtoull(configured, nullptr, 10) : 1'000'000;
}

long double Load(ExtendedBits bits) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.Significand, 8);
    std::memcpy(bytes + 8, &bits.SignExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

ExtendedBits Store(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    ExtendedBits bits;
    std::memcpy(&bits.Significand, bytes, 8);
    std::memcpy(&bits.SignExponent, bytes + 8, 2);
    return bits;
}

// Every operation below is an x87 one, so its flags are in the x87 status word: read and cleared directly, as
// the C library's functions would take most of the time of a case.
void ClearHardwareFaults() {
    __asm__ __volatile__("fnclex" ::: "memory");
}

int HardwareFaults() {
    uint16_t status;
    __asm__ __volatile__("fnstsw %0" : "=am"(status)::"memory");
    return ((status & 1) != 0 ? InvalidOperationFault : 0) | ((status & 4) != 0 ? DivisionByZeroFault : 0) |
           ((status & 8) != 0 ? OverflowFault : 0);
}

// The same operation on the x87 unit. Operands pass through volatile objects, so that the compiler neither
// folds nor moves the operation across the reading of the flags.
Outcome Hardware(Operation operation, const Case& c) {
    volatile long double a = Load(c.a);
    volatile long double b = Load(c.b);
    volatile double x = c.x;
    volatile double y = c.y;
    volatile long double extended = 0;
    volatile double stored = 0;
    ClearHardwareFaults();
    switch (operation) {
    case Operation::Add:
        extended = a + b;
        return OfBits(Store(extended), HardwareFaults());
    case Operation::Subtract:
        extended = a - b;
        return OfBits(Store(extended), HardwareFaults());
    case Operation::Multiply:
        extended = a * b;
        return OfBits(Store(extended), HardwareFaults());
    case Operation::Divide:
        extended = a / b;
        return OfBits(Store(extended), HardwareFaults());
    case Operation::Sqrt:
        extended = __builtin_sqrtl(a);
        return OfBits(Store(extended), HardwareFaults());
    case Operation::FromDouble:
        extended = static_cast<long double>(x);
        return OfBits(Store(extended), HardwareFaults());
    case Operation::ToDouble:
        stored = static_cast<double>(a);
        return OfDouble(stored, HardwareFaults());
    case Operation::RoundToInteger: {
        volatile long long integer = __builtin_llrintl(a);
        return {static_cast<uint64_t>(integer), 0, HardwareFaults()};
    }
    case Operation::Compare: {
        const long double p = a;
        const long double q = b;
        const int order = OrderOf(std::isless(p, q), !std::isunordered(p, q) && !std::islessgreater(p, q),
                                  std::isgreater(p, q));
        return {static_cast<uint64_t>(order), static_cast<uint64_t>(order), HardwareFaults()};
    }
    case Operation::StoredSum:
        stored = static_cast<double>(static_cast<long double>(x) + y);
        return OfDouble(stored, HardwareFaults());
    case Operation::StoredProduct:
        stored = static_cast<double>(static_cast<long double>(x) * y);
        return OfDouble(stored, HardwareFaults());
    case Operation::StoredQuotient:
        stored = static_cast<double>(static_cast<long double>(x) / y);
        return OfDouble(stored, HardwareFaults());
    case Operation::StoredDistance: {
        const long double p = x;
        const long double q = y;
        stored = static_cast<double>(__builtin_sqrtl(p * p + q * q));
        return OfDouble(stored, HardwareFaults());
    }
    }
    return {};
}

#endif

uint64_t Mix(uint64_t digest, uint64_t word) {
    digest ^= word + 0x9E3779B97F4A7C15u + (digest << 6) + (digest >> 2);
    return digest * 0xFF51AFD7ED558CCDu;
}

uint64_t Mix(uint64_t digest, const Outcome& outcome) {
    return Mix(Mix(Mix(digest, outcome.first), outcome.second), static_cast<uint64_t>(outcome.faults));
}

struct Sweep {
    uint64_t cases = 0;
    uint64_t mismatches = 0;
    uint64_t softwareDigest = 0;
    uint64_t hardwareDigest = 0;
    std::string firstMismatch;
};

// `cases` cases of one operation from the stream `seed`, on the software type T and, where there is one, on
// the x87 unit.
template <typename T> Sweep Check(Operation operation, uint64_t cases, uint64_t seed) {
    Operands operands(seed * 1000 + static_cast<uint64_t>(operation));
    Sweep sweep;
    for (uint64_t n = 0; n < cases; ++n) {
        const Case c = Generate(operation, operands);
        const Outcome software = Software<T>(operation, c);
        sweep.softwareDigest = Mix(sweep.softwareDigest, software);
#if NEBULOR_TEST_HAS_X87
        const Outcome hardware = Hardware(operation, c);
        sweep.hardwareDigest = Mix(sweep.hardwareDigest, hardware);
        if (!(software == hardware)) {
            if (sweep.mismatches++ == 0) {
                sweep.firstMismatch = Describe(c, software, hardware);
            }
        }
#endif
        ++sweep.cases;
    }
    return sweep;
}

// Every operation's sweep, the operations shared out among the processor's threads.
template <typename T> std::vector<Sweep> CheckAll(uint64_t cases, uint64_t seed) {
    std::vector<Sweep> sweeps(std::size(Operations));
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 8));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t n = t; n < sweeps.size(); n += threads) {
                sweeps[n] = Check<T>(Operations[n].operation, cases, seed);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return sweeps;
}

// The digest of the outcomes of the first 20,000 cases of every operation's stream (seed 7), as the x87 unit
// itself gives them: a processor without one must reach it with the software type alone.
constexpr uint64_t X87Digest = 0x59DBA3B1B4B0FAD6u;

TEST(SoftwareExtendedTest, TheSameCasesGiveTheOutcomesOfTheX87UnitOnEveryProcessor) {
    uint64_t software = 0;
    uint64_t hardware = 0;
    for (const Sweep& sweep : CheckAll<SoftwareExtended>(20'000, 7)) {
        software = Mix(software, sweep.softwareDigest);
        hardware = Mix(hardware, sweep.hardwareDigest);
    }
    EXPECT_EQ(software, X87Digest) << std::hex << software;
#if NEBULOR_TEST_HAS_X87
    EXPECT_EQ(hardware, X87Digest) << std::hex << hardware;
#endif
}

#if NEBULOR_TEST_HAS_X87

TEST(SoftwareExtendedTest, EveryOperationGivesTheBitsAndFaultsOfTheX87Unit) {
    const std::vector<Sweep> sweeps = CheckAll<SoftwareExtended>(CasesPerOperation(), 1);
    for (std::size_t n = 0; n < sweeps.size(); ++n) {
        SCOPED_TRACE(Operations[n].name);
        EXPECT_EQ(sweeps[n].mismatches, 0u) << "first: " << sweeps[n].firstMismatch;
    }
}

// Three plausible ways to get it wrong, each caught where it matters.
struct RoundsStraightToDouble : X87Rounding {
    static constexpr int Digits = 53;
};
struct WithoutSubnormals : X87Rounding {
    static constexpr bool Subnormals = false;
};
struct TiesAwayFromZero : X87Rounding {
    static constexpr bool TiesToEven = false;
};

template <typename Rounding> void ExpectCaught(std::initializer_list<Operation> where) {
    const std::vector<Sweep> sweeps = CheckAll<BasicSoftwareExtended<Rounding>>(100'000, 3);
    for (const Operation operation : where) {
        const auto n = static_cast<std::size_t>(operation);
        SCOPED_TRACE(Operations[n].name);
        EXPECT_GT(sweeps[n].mismatches, 0u);
    }
}

TEST(SoftwareExtendedTest, CatchesATypeThatRoundsStraightToDouble) {
    // The stored values are where it shows in the step: one rounding where the x87 unit makes two.
    ExpectCaught<RoundsStraightToDouble>({Operation::StoredSum, Operation::StoredProduct,
                                          Operation::StoredQuotient, Operation::StoredDistance,
                                          Operation::Add, Operation::Sqrt});
}

TEST(SoftwareExtendedTest, CatchesATypeWithoutSubnormals) {
    ExpectCaught<WithoutSubnormals>(
        {Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide});
}

TEST(SoftwareExtendedTest, CatchesATypeThatRoundsTiesAway) {
    ExpectCaught<TiesAwayFromZero>({Operation::Add, Operation::Subtract, Operation::Multiply,
                                    Operation::ToDouble, Operation::RoundToInteger, Operation::StoredSum});
}

#endif

} // namespace
} // namespace nebulor
