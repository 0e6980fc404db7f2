// The real-number conversion against a recogniser of its grammar written as a state table, and against
// the C library's own reading of the same number. Input: the separator byte, then the cell text.

#include "simulation/ArithmeticError.h"
#include "simulation/NumberConversion.h"
#include "support/FuzzCheck.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

using namespace nebulor;

namespace {

bool Same(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

// A separator that is also a digit, a space, a sign or an exponent marker makes the grammar ambiguous;
// the conversion then only has to stay well-behaved.
bool PlainSeparator(char separator) {
    return !(separator >= '0' && separator <= '9') && separator != ' ' && separator != '+' &&
           separator != '-' && separator != 'e' && separator != 'E';
}

enum State { Lead, Sign, Whole, Point, Fraction, Marker, ExponentSign, Exponent, Trail, Reject };
enum Kind { Space, SignChar, Digit, Separator, ExponentMarker, Other };

// Each state's successor for each kind of character.
constexpr State Next[Reject][Other + 1] = {
    /* Lead */ {Lead, Sign, Whole, Point, Reject, Reject},
    /* Sign */ {Reject, Reject, Whole, Point, Reject, Reject},
    /* Whole */ {Trail, Reject, Whole, Point, Marker, Reject},
    /* Point */ {Trail, Reject, Fraction, Reject, Marker, Reject},
    /* Fraction */ {Trail, Reject, Fraction, Reject, Marker, Reject},
    /* Marker */ {Trail, ExponentSign, Exponent, Reject, Reject, Reject},
    /* ExponentSign */ {Trail, Reject, Exponent, Reject, Reject, Reject},
    /* Exponent */ {Trail, Reject, Exponent, Reject, Reject, Reject},
    /* Trail */ {Trail, Reject, Reject, Reject, Reject, Reject},
};

// The text in the C library's syntax when the grammar accepts it, else empty.
std::optional<std::string> ReferenceText(const std::string& text, char separator) {
    State state = Lead;
    std::string plain;
    for (const char c : text) {
        const Kind kind = c == ' '               ? Space
                          : c == '+' || c == '-' ? SignChar
                          : c >= '0' && c <= '9' ? Digit
                          : c == separator       ? Separator
                          : c == 'e' || c == 'E' ? ExponentMarker
                                                 : Other;
        const State next = Next[state][kind];
        if (next == Reject) {
            return std::nullopt;
        }
        if (kind == Separator && (state == Lead || state == Sign)) {
            plain += '0'; // the C library wants a digit before a lone point
        }
        if (kind == Separator) {
            plain += '.';
        } else if (kind == ExponentMarker) {
            plain += 'e';
        } else if (kind != Space) {
            plain += c;
        }
        state = next;
    }
    if (state == Lead || state == Sign) {
        return std::nullopt;
    }
    if (plain.back() == 'e' || plain.back() == '+' || plain.back() == '-') {
        plain += '0'; // a marker without digits means exponent 0
    }
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const char separator = static_cast<char>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<long double> parsed = ParseReal(text, separator);

    try {
        const double stored = TextToDouble(text, separator);
        Check(parsed.has_value(), "a rejected text converted");
        Check(std::bit_cast<uint64_t>(stored) == std::bit_cast<uint64_t>(static_cast<double>(*parsed)),
              "stored value is not the extended value rounded once");
        Check(!std::isinf(stored) && !std::isnan(stored), "stored a value that is not finite");
    } catch (const ConversionError& error) {
        Check(!parsed.has_value(), "conversion error for an accepted text");
        Check(SameMessage(error, "'" + QuotedInMessage(text) + "' is not a valid floating point value"),
              "wrong conversion message");
    } catch (const ArithmeticError& error) {
        Check(parsed.has_value() && std::isinf(static_cast<double>(*parsed)),
              "overflow for a value within range");
        Check(SameMessage(error, OverflowMessage), "wrong overflow message");
    } catch (...) {
        Fail("an unexpected exception escaped");
    }

    if (!PlainSeparator(separator)) {
        return 0;
    }
    const std::optional<std::string> reference = ReferenceText(text, separator);
    Check(reference || !parsed, "accepted a text outside the grammar");
    if (!reference) {
        return 0;
    }
    char* end = nullptr;
    const long double expected = std::strtold(reference->c_str(), &end);
    Check(end == reference->c_str() + reference->size(), "reference text not fully read");
    if (std::isinf(expected)) {
        Check(!parsed.has_value(), "accepted a value beyond the extended range");
        return 0;
    }
    Check(parsed.has_value() && Same(*parsed, expected), "not the nearest extended value");

    // What a double prints with 17 digits reads back as the same double.
    const double stored = static_cast<double>(*parsed);
    if (!std::isinf(stored)) {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.17g", stored);
        std::string again = printed;
        for (char& c : again) {
            c = c == '.' ? separator : c;
        }
        const double reread = TextToDouble(again, separator);
        Check(std::bit_cast<uint64_t>(reread) == std::bit_cast<uint64_t>(stored),
              "printed value reads back different");
    }
    return 0;
}
