// The integer conversion against a reading of its grammar built on std::from_chars. Input: the cell text.

#include "simulation/NumberConversion.h"
#include "support/FuzzCheck.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

using namespace nebulor;

namespace {

// All of `digits` in the given base, no sign; empty when they are not all digits or do not fit.
std::optional<uint64_t> Unsigned(std::string_view digits, int base) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> Reference(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const auto value = Unsigned(text.substr(prefix.size()), 16);
            if (!value || *value > UINT32_MAX) {
                return std::nullopt;
            }
            return static_cast<int32_t>(static_cast<uint32_t>(*value));
        }
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.starts_with('-') || text.starts_with('+')) {
        return std::nullopt; // from_chars would not see this second sign
    }
    const auto magnitude = Unsigned(text, 10);
    if (!magnitude || *magnitude > (negative ? 2147483648u : 2147483647u)) {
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
