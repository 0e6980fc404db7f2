/*
 * Checks the conversions from cell text to numbers. TextToDouble and ParseReal read reals with a
 * chosen decimal separator, and TextToInteger and ParseInteger read decimal and hexadecimal 32-bit
 * integers. The Parse functions return an empty optional for a text they reject, while the TextTo
 * functions throw ConversionError with the cell quoted in UTF-8. TextToDouble also throws
 * ArithmeticError for a value inside the extended range but beyond the double range. Results are
 * compared bit for bit: doubles through ExpectSameDouble, and ParseReal's extended result through
 * ToBits.
 */
#include "simulation/NumberConversion.h"

#include "simulation/ArithmeticError.h"

#include "support/ExpectError.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace nebulor {
namespace {

// The three results a real text can give: a double, a ConversionError for bad text, or an
// ArithmeticError for overflow.
enum class Outcome { Value, NotValid, Overflow };

struct RealCase {
    std::string text; // written with "." as separator; run again with "." and "," swapped
    Outcome outcome;
    // Read only for Outcome::Value; the other rows leave it at 0.0.
    double value = 0.0;
};

constexpr double Largest = std::numeric_limits<double>::max();
constexpr double Smallest = std::numeric_limits<double>::denorm_min(); // 2^-1074

// 1 + 2^-53 exactly: the midpoint between 1 and the next double, 1 + 2^-52.
const std::string DoubleMidpointAboveOne = "1.00000000000000011102230246251565404236316680908203125";

// Takes a copy and swaps each '.' with ',' in one pass, leaving other bytes alone; e.g. "1,000.5"
// becomes "1.000,5", which is as invalid under ',' as the original is under '.'.
std::string SwapSeparators(std::string text) {
    for (char& c : text) {
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    }
    return text;
}

// Compares bits, so that -0 and 0 differ.
void ExpectSameDouble(double actual, double expected) {
    EXPECT_EQ(std::bit_cast<uint64_t>(actual), std::bit_cast<uint64_t>(expected))
        << "actual " << actual << ", expected " << expected;
}

// For NotValid the expected message quotes the text itself, while the overflow message is fixed
// and quotes nothing.
void ExpectRealOutcome(const std::string& text, char separator, Outcome outcome, double value) {
    // Names the separator too, since each table row runs under two separators.
    SCOPED_TRACE("text '" + text + "', separator '" + separator + "'");
    switch (outcome) {
    case Outcome::Value:
        ExpectSameDouble(TextToDouble(text, separator), value);
        break;
    case Outcome::NotValid:
        EXPECT_EQ(ThrownMessage<ConversionError>([&] { TextToDouble(text, separator); }),
                  "'" + text + "' is not a valid floating point value");
        break;
    case Outcome::Overflow:
        EXPECT_EQ(ThrownMessage<ArithmeticError>([&] { TextToDouble(text, separator); }),
                  "Floating point overflow");
        break;
    }
}

// Each row runs as written under '.' and then swapped under ','. Only spaces may surround the
// number, so "\t1" fails. A lone separator is 0, and an exponent letter with no digits is allowed
// ("1E" is 1). "1E500" overflows the double but lies within the extended range, while "1E5000"
// lies beyond both and is not valid.
TEST(NumberConversionTest, RealTextsUnderEitherSeparator) {
    const RealCase cases[] = {
        {" 12.5 ", Outcome::Value, 12.5},
        {".", Outcome::Value, 0.0},
        {"+.5", Outcome::Value, 0.5},
        {"1e3", Outcome::Value, 1000.0},
        {"1E", Outcome::Value, 1.0},
        {"1.5", Outcome::Value, 1.5},
        {"-", Outcome::NotValid},
        {"", Outcome::NotValid},
        {"E5", Outcome::NotValid},
        {"1 000", Outcome::NotValid},
        {"--1", Outcome::NotValid},
        {"12,5", Outcome::NotValid},
        {"1,5", Outcome::NotValid},
        {"1E500", Outcome::Overflow},
        {"1E5000", Outcome::NotValid},
        {"1E-400", Outcome::Value, 0.0},
        // More of the grammar.
        {"5.", Outcome::Value, 5.0},
        {"-.25e+2", Outcome::Value, -25.0},
        {"  -7.5e-1  ", Outcome::Value, -0.75},
        {"0012.50E-1", Outcome::Value, 1.25},
        {"1e+", Outcome::Value, 1.0},
        {"1E-", Outcome::Value, 1.0},
        {".e7", Outcome::Value, 0.0},
        {"-0", Outcome::Value, -0.0},
        {"-1E-400", Outcome::Value, -0.0},
        {"+", Outcome::NotValid},
        {"   ", Outcome::NotValid},
        {"\t1", Outcome::NotValid},
        {"1\t", Outcome::NotValid},
        {"1.2.3", Outcome::NotValid},
        {"1e5e", Outcome::NotValid},
        {"1E+-5", Outcome::NotValid},
        {"+-1", Outcome::NotValid},
        {"- 1", Outcome::NotValid},
        {"1 e5", Outcome::NotValid},
        {"1e 5", Outcome::NotValid},
        {"1,000.5", Outcome::NotValid},
        {"0x10", Outcome::NotValid},
        {"inf", Outcome::NotValid},
        {"nan", Outcome::NotValid},
        // Exponents far beyond any range: the value decides, not the size of the exponent.
        {"1E99999999999999999999", Outcome::NotValid},
        {"-1E99999999999999999999", Outcome::NotValid},
        {"1E-99999999999999999999", Outcome::Value, 0.0},
        {"0E99999999999999999999", Outcome::Value, 0.0},
        {"-0.000E99999999999999999999", Outcome::Value, -0.0},
        {"0.00001E99999999999999999999", Outcome::NotValid},
        // The largest double is (2^53 - 1) * 2^971 = 1.7976931348623157081...E308; a value rounds up
        // beyond it from the midpoint 1.7976931348623158079...E308 on.
        {"1.7976931348623158E308", Outcome::Value, Largest},
        {"1.7976931348623159E308", Outcome::Overflow},
        {"-1.7976931348623159E308", Outcome::Overflow},
        // The extended range ends at about 1.19E4932.
        {"1.1E4932", Outcome::Overflow},
        {"1.2E4932", Outcome::NotValid},
        {"-1.2E4932", Outcome::NotValid},
        // Half the smallest subnormal double is 2.4703282292062327208...E-324.
        {"4.9406564584124654E-324", Outcome::Value, Smallest},
        {"2.4703282292062328E-324", Outcome::Value, Smallest},
        {"2.4703282292062327E-324", Outcome::Value, 0.0},
        {"-2.2250738585072014E-308", Outcome::Value, -std::numeric_limits<double>::min()},
        // Rounded twice: 1 + 2^-53 + 10^-63 lies within half an extended unit (2^-64) of the double
        // midpoint 1 + 2^-53, so it becomes that midpoint and then 1, its even neighbour.
        {DoubleMidpointAboveOne + "0000000001", Outcome::Value, 1.0},
        {DoubleMidpointAboveOne, Outcome::Value, 1.0},
        // 1 + 2^-53 + 10^-19 is nearest to the extended 1 + 2^-53 + 2^-63, above the midpoint.
        {"1.000000000000000111122302462515654042363166809082031250", Outcome::Value, 1.0 + 0x1p-52},
    };
    for (const RealCase& c : cases) {
        ExpectRealOutcome(c.text, '.', c.outcome, c.value);
        // The swapped text must give the same outcome; a NotValid message then quotes the swapped
        // text, since that is what ExpectRealOutcome receives.
        ExpectRealOutcome(SwapSeparators(c.text), ',', c.outcome, c.value);
    }
}

// The extended value's bits, or none for an empty result.
std::optional<ExtendedBits> BitsOf(const std::optional<Extended>& value) {
    // Keeps a rejected text empty, so that its EXPECT_EQ against an expected ExtendedBits fails
    // instead of dereferencing an empty optional.
    if (!value) {
        return std::nullopt;
    }
    return ToBits(*value);
}

// ParseReal rounds the decimal once, straight to the nearest extended value, and is empty when
// that value lies beyond the extended range.
TEST(NumberConversionTest, RealValueIsTheNearestExtended) {
    // Worked with exact fractions: the significand nearest to the decimal, ties to even, with the exponent
    // biased by 16383.
    const struct {
        const char* text;
        // The sign with the biased exponent, then the 64-bit significand.
        ExtendedBits value;
    } cases[] = {
        {"0.1", {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
        {"3.14159265358979323846264338327950288", {0x4000, 0xC90FDAA22168C235}},
        {"-2.5e4931", {0xFFFC, 0xD72CB2A95C7EF6CD}},
        {"1e-4940", {0x0000, 0x0000000663278E62}}, // an extended subnormal
        {"1.1E4932", {0x7FFE, 0xECB12AED7F5875E1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BitsOf(ParseReal(c.text, '.')), c.value);
    }
    // 1 + 2^-53 + 10^-63 is nearest to the extended 1 + 2^-53.
    EXPECT_EQ(BitsOf(ParseReal(DoubleMidpointAboveOne + "0000000001", '.')),
              (ExtendedBits{0x3FFF, 0x8000000000000400}));
    // Just beyond the largest extended value, ParseReal gives no value at all.
    EXPECT_FALSE(ParseReal("1.2E4932", '.').has_value());
}

// Long texts must still give exact values. "1" followed by 5000 zeros and then E-5000 is 10^5000 *
// 10^-5000 = 1, and the first row puts its only nonzero digit at 10^-5001 and scales it back by
// E5001.
TEST(NumberConversionTest, RealTextsWithThousandsOfDigits) {
    const std::string zeros(5000, '0');
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"0." + zeros + "1E5001", 1.0},
        {"1" + zeros + "E-5000", 1.0},
        {std::string(4000, '9') + "E-4000", 1.0}, // 1 - 10^-4000 rounds to 1
        {std::string(100000, ' ') + "-2" + std::string(100000, ' '), -2.0},
        {"." + std::string(200000, '0') + "25E200000", 0.25},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters go into the trace, as the texts run to 200,000.
        SCOPED_TRACE(c.text.substr(0, 40));
        ExpectSameDouble(TextToDouble(c.text, '.'), c.value);
    }
    // A thousand-digit number is beyond the extended range.
    EXPECT_FALSE(ParseReal("1" + zeros, '.').has_value());
}

// An exact midpoint between two extended values rounds to the even significand, but any nonzero
// digit after it, however far away, tips it upward. A text just below a midpoint still rounds
// down, however many nines follow.
TEST(NumberConversionTest, DigitsFarBeyondTheMidpointsStillDecideTheRounding) {
    // 1 + 2^-64 and 1 + 3 * 2^-64: the midpoints of the extended values 1, 1 + 2^-63 and 1 + 2^-62,
    // whose significands end in 0, 1 and 0. Ties go to the even one.
    const std::string lowMidpoint = "1.0000000000000000000542101086242752217003726400434970855712890625";
    const std::string highMidpoint = "1.0000000000000000001626303258728256651011179201304912567138671875";
    // Places the deciding digit 100,000 places after the midpoint's last digit.
    const std::string far(100'000, '0');
    constexpr uint64_t One = 0x8000000000000000; // significands of 1, 1 + 2^-63 and 1 + 2^-62
    const struct {
        std::string text;
        uint64_t significand;
    } cases[] = {
        {lowMidpoint, One},
        {lowMidpoint + far, One},
        {lowMidpoint + far + "1", One + 1},
        {highMidpoint, One + 2},
        {highMidpoint.substr(0, highMidpoint.size() - 1) + "4" + std::string(100'000, '9'), One + 1},
    };
    for (const auto& c : cases) {
        // Traces the length rather than texts of 100,000 characters.
        SCOPED_TRACE(c.text.size());
        // 0x3FFF is exponent 0 biased by 16383, so every row stays between 1 and 2.
        EXPECT_EQ(BitsOf(ParseReal(c.text, '.')), (ExtendedBits{0x3FFF, c.significand}));
    }
}

// The separator may be any character. With 'e', "1e5" is 1.5, and "1e5e2" is 1.5 with exponent 2,
// giving 150. With 'E', "E5" is 0.5, as ".5" would be. With '+', the text "+" is only a sign and
// no digits, so it is not valid. With ' ', "1 " is 1 with an empty fraction, while in "1 2 3" the
// second space cannot be either a separator or a trailing space.
TEST(NumberConversionTest, SeparatorThatIsAlsoAnotherPartOfTheGrammar) {
    // Read from the left: leading spaces and the sign come first, then digits, then the separator.
    const struct {
        char separator;
        const char* text;
        Outcome outcome;
        double value = 0.0;
    } cases[] = {
        {'e', "1e5", Outcome::Value, 1.5},   {'e', "1e5e2", Outcome::Value, 150.0},
        {'E', "E5", Outcome::Value, 0.5},    {'+', "+1+5", Outcome::Value, 1.5},
        {'+', "+", Outcome::NotValid},       {'-', "-1-5", Outcome::Value, -1.5},
        {'5', "15", Outcome::Value, 15.0},   {'0', "0", Outcome::Value, 0.0},
        {' ', " 1 5 ", Outcome::Value, 1.5}, {' ', "1 ", Outcome::Value, 1.0},
        {' ', "  ", Outcome::NotValid},      {' ', "1 2 3", Outcome::NotValid},
        {'.', "1.5", Outcome::Value, 1.5},
    };
    for (const auto& c : cases) {
        ExpectRealOutcome(c.text, c.separator, c.outcome, c.value);
    }
}

// After a '1', ParseReal accepts a digit, the separator '.', a trailing space or a bare exponent
// letter. ParseInteger accepts only a digit, since a trailing space makes an integer invalid, as
// "7 " shows.
TEST(NumberConversionTest, EveryByteAfterADigit) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        // Bytes 128 to 255 may become negative chars; the range checks still count them as
        // non-digits.
        const char c = static_cast<char>(byte);
        const std::string text = {'1', c};
        const bool realForm = (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == 'e' || c == 'E';
        EXPECT_EQ(ParseReal(text, '.').has_value(), realForm);
        EXPECT_EQ(ParseInteger(text).has_value(), c >= '0' && c <= '9');
    }
}

// Decimal integers take an optional sign. Hexadecimal ones start with $, x, X, 0x or 0X and take
// no sign. Hexadecimal texts are read as 32-bit patterns, so $FFFFFFFF is -1 and X80000000 is the
// lowest int32, while a decimal text must itself fit int32. Leading zeros count against neither
// limit, and only leading spaces are allowed.
TEST(NumberConversionTest, IntegerTexts) {
    const struct {
        std::string text;
        bool valid;
        int32_t value = 0;
    } cases[] = {
        {" 7", true, 7},
        {"7", true, 7},
        {"+7", true, 7},
        {"-0", true, 0},
        {"$A", true, 10},
        {"x1F", true, 31},
        {"X1f", true, 31},
        {"0x10", true, 16},
        {"0X10", true, 16},
        {"  $ff", true, 255},
        {"$FFFFFFFF", true, -1},
        {"X80000000", true, -2147483647 - 1},
        {"$7FFFFFFF", true, 2147483647},
        {"$000000000000000000001", true, 1},
        {"000000000000000000012", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"7 ", false},
        {"", false},
        {"   ", false},
        {"2147483648", false},
        {"-2147483649", false},
        {"99999999999999999999", false},
        {"$100000000", false},
        {"-$1", false},
        {"+0x1", false},
        {"7.0", false},
        {"1e3", false},
        {"$", false},
        {"0x", false},
        {"x", false},
        {"$G", false},
        {"00x1", false},
        {"0b1", false},
        {"+-1", false},
        {"- 1", false},
        {"-", false},
        {"\t7", false},
        {"7\t", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        if (c.valid) {
            // A valid row checks the value alone; an invalid row checks both the empty
            // ParseInteger result and the message TextToInteger throws.
            EXPECT_EQ(TextToInteger(c.text), c.value);
            continue;
        }
        EXPECT_FALSE(ParseInteger(c.text).has_value());
        EXPECT_EQ(ThrownMessage<ConversionError>([&] { TextToInteger(c.text); }),
                  "'" + c.text + "' is not a valid integer value");
    }
}

// A million leading zeros or spaces count for nothing, but a 1 followed by a million zeros is
// beyond 32 bits in both bases.
TEST(NumberConversionTest, LongIntegerTexts) {
    const std::string zeros(1'000'000, '0');
    EXPECT_EQ(ParseInteger(zeros + "7"), 7);
    EXPECT_EQ(ParseInteger(std::string(1'000'000, ' ') + "$" + zeros + "F"), 15);
    EXPECT_FALSE(ParseInteger("1" + zeros).has_value());
    EXPECT_FALSE(ParseInteger("$1" + zeros).has_value());
}

// Each code page 1250 byte is turned into its two-byte UTF-8 form inside the quote, while ASCII
// bytes pass through unchanged.
TEST(NumberConversionTest, MessagesShowTheCellInUtf8) {
    // Code page 1250: 8A is S caron (U+0160), 9E z caron (U+017E).
    const std::string sCaronOne = std::string("\x8A") + "1";
    EXPECT_EQ(ThrownMessage<ConversionError>([&] { TextToDouble(sCaronOne, ','); }),
              std::string("'\xC5\xA0") + "1' is not a valid floating point value");
    EXPECT_EQ(ThrownMessage<ConversionError>([&] { TextToInteger(" \x9E"); }),
              "' \xC5\xBE' is not a valid integer value");
}

// A cell of exactly a hundred characters is quoted whole, even though its UTF-8 form takes 101
// bytes. Any longer cell, even one padded only with 10,000,000 spaces, is cut after a hundred
// characters and ends with an ellipsis (U+2026).
TEST(NumberConversionTest, MessagesQuoteAtMostAHundredCharactersOfTheCell) {
    const std::string hundred = std::string(99, '1') + "\x8A"; // ends with S caron, two bytes in UTF-8
    const std::string hundredUtf8 = std::string(99, '1') + "\xC5\xA0";
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {hundred, hundredUtf8},
        {hundred + "x", hundredUtf8 + "\u2026"},
        {hundred + std::string(10'000'000, ' '), hundredUtf8 + "\u2026"},
    };
    for (const Case& c : cases) {
        // Traces the length, not texts of up to ten million characters.
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(ThrownMessage<ConversionError>([&] { TextToDouble(c.text, '.'); }),
                  "'" + c.quoted + "' is not a valid floating point value");
        EXPECT_EQ(ThrownMessage<ConversionError>([&] { TextToInteger(c.text); }),
                  "'" + c.quoted + "' is not a valid integer value");
    }
}

} // namespace
} // namespace nebulor
