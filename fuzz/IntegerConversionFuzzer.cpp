// The integer conversion against a reading of its grammar digit by digit, apart from the std::from_chars
// that the conversion itself uses. Input: the cell text.

#include "simulation/NumberConversion.h"
#include "support/FuzzCheck.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace nebulor;

namespace {

// The value of a digit of the base (at most 16), or -1.
int DigitValue(char c, int base) {
    constexpr std::string_view Lower = "0123456789abcdef";
    constexpr std::string_view Upper = "0123456789ABCDEF";
    for (const std::string_view digits : {Lower, Upper}) {
        const size_t at = digits.substr(0, static_cast<size_t>(base)).find(c);
        if (at != std::string_view::npos) {
            return static_cast<int>(at);
        }
    }
    return -1;
}

// All of `digits` in the base, no sign; empty when there are none, one is no digit, or the value passes
// limit.
std::optional<uint64_t> Value(std::string_view digits, int base, uint64_t limit) {
    if (digits.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > limit) {
            return std::nullopt; // and far from overflowing 64 bits
        }
    }
    return value;
}

std::optional<int32_t> Reference(std::string_view text) {
    while (text.starts_with(' ')) {
        text.remove_prefix(1);
    }
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const auto value = Value(text.substr(prefix.size()), 16, UINT32_MAX);
            if (!value) {
                return std::nullopt;
            }
            return static_cast<int32_t>(static_cast<uint32_t>(*value));
        }
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const auto magnitude = Value(text, 10, negative ? 2147483648u : 2147483647u);
    if (!magnitude) {
        return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(*magnitude)
                                         : static_cast<int64_t>(*magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> parsed = ParseInteger(text);
    Check(parsed == Reference(text), "disagrees with the reference reading");
    try {
        const int32_t value = TextToInteger(text);
        Check(parsed == value, "converted a rejected text or to another value");
    } catch (const ConversionError& error) {
        Check(!parsed.has_value(), "conversion error for an accepted text");
        Check(SameMessage(error, "'" + QuotedInMessage(text) + "' is not a valid integer value"),
              "wrong message");
    } catch (...) {
        Check(false, "an unexpected exception escaped");
    }
    return 0;
}
